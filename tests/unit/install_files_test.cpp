// The pieces of the file installation: which files of a folder are offered, how
// names already in the area are marked, the descriptions of a DESCRIPT.ION file and
// the folder a typed CD-ROM directory names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "node/control/node_state.h"
#include "node/sysop/install_files.h"
#include "support/dir_group.h"
#include "support/node_areas.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The folder mixes names the test expects to be offered with ones it expects dropped: the
// description file in another case, a name starting with a dot, a long name, a plain folder and a
// symlink to a folder.
TEST(InstallFiles, OnlyPlainFilesWithShortNamesAreOfferedNeverTheDescriptionFile) {
    testsupport::TempDir dir;
    for (const char* name : {"GAME.ZIP", "readme.txt", "Descript.Ion", ".hidden", "averylongname.zip", "NOEXT"})
        std::ofstream(dir.File(name)) << "x";
    fs::create_directory(dir.File("SUBDIR"));
    fs::create_directory_symlink(dir.File("SUBDIR"), dir.File("LINKDIR"));
    std::vector<std::string> names = node::InstallableNames(dir.Path().string(), "DESCRIPT.ION");
    // The order of the listing is not part of what is checked, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    // Descript.Ion is left out although DESCRIPT.ION is passed, so the description file is matched
    // without regard to case.
    EXPECT_EQ(names, (std::vector<std::string>{"GAME.ZIP", "NOEXT", "readme.txt"}));
    // A folder that does not exist gives an empty list rather than failing.
    EXPECT_TRUE(node::InstallableNames(dir.File("missing"), "DESCRIPT.ION").empty());
}

TEST(InstallFiles, DescriptionsComeFromTheLineOfTheName) {
    testsupport::TempDir dir;
    // Binary mode keeps the \r\n line ends as written, so the reader has to strip them itself.
    std::ofstream(dir.File("DESCRIPT.ION"), std::ios::binary)
        << "game.zip   A fine game   \r\nREADME.TXT Read me first\r\nGAME.ZIPX not this one\r\nEMPTY.TXT\r\n";
    const struct {
        const char* Name;
        const char* Description;
    } cases[] = {{"GAME.ZIP", "A fine game"}, {"readme.txt", "Read me first"}, {"EMPTY.TXT", ""}, {"NONE.ZIP", ""}};
    // game.zip in the file matches GAME.ZIP asked for, and trailing spaces are trimmed. GAME.ZIPX
    // does not match GAME.ZIP, so the whole name must match. A line with a name alone, or a name
    // not in the file, gives "".
    for (const auto& c : cases) EXPECT_EQ(node::DescriptionFromFile(dir.File("DESCRIPT.ION"), c.Name), c.Description);
    // A missing description file gives "" rather than an error.
    EXPECT_EQ(node::DescriptionFromFile(dir.File("MISSING"), "GAME.ZIP"), "");
}

TEST(InstallFiles, ACdromDirectoryIsAFolderOfTheDrivesFolderAndNeverLeavesIt) {
    testsupport::NodeBoard board{1};
    // The folders on disk are in mixed case while the typed paths are upper case, so the expected
    // results take their case from the disk.
    fs::create_directories(board.File("DRIVES/E/Games/Arcade"));
    ASSERT_TRUE(testsupport::RunNode(board, 0, 15, [&] {
        const std::string drives = node::SystemDir + "/DRIVES/";
        const struct {
            const char* Typed;
            std::string Folder;
        } cases[] = {
            {"E:\\GAMES", drives + "E/Games"}, {"E:\\GAMES\\ARCADE\\", drives + "E/Games/Arcade"},
            {"e:\\", drives + "E"}, {"E:\\..\\..\\MAIN", ""}, {"EGAMES", ""}, {"1:\\X", ""}, {"", ""},
        };
        // A drive letter in either case becomes the upper-case folder under DRIVES, and each
        // backslash part is matched to the name on disk. A trailing backslash adds nothing. A ".."
        // part, a missing colon, a digit for a drive or an empty string all give "".
        for (const auto& c : cases) EXPECT_EQ(node::CdromFolder(c.Typed), c.Folder) << c.Typed;
    }));
}

TEST(InstallFiles, NamesInTheAreaAreInstalledHereOrOnACdAndUsedElsewhere) {
    testsupport::NodeBoard board{1};
    testsupport::DirGroup group{board, {0, 1}};
    DirEntry onCd = testsupport::MakeEntry("CDFILE.ZIP", 1, 1994, 1, 4);
    // Only CDFILE.ZIP carries a CD number, and that sets it apart from THERE.ZIP, which is stored
    // with the same second argument.
    onCd.CdNo = 2;
    group.StoreEntries({testsupport::MakeEntry("HERE.ZIP", 0, 1994, 1, 2), testsupport::MakeEntry("THERE.ZIP", 1, 1994, 1, 3),
                        onCd});
    ASSERT_TRUE(testsupport::RunNode(board, 0, 15, [&] {
        testsupport::SelectGroup(group);
        std::vector<node::FileTableEntry> table{{"here.zip"}, {"There.Zip"}, {"cdfile.zip"}, {"NEW.ZIP"}};
        // The table names differ in case from the stored ones. HERE.ZIP and CDFILE.ZIP come out
        // Installed, THERE.ZIP only NameUsed, and NEW.ZIP neither.
        node::MarkPreinstalled(table, 0);
        const bool installed[] = {true, false, true, false}, used[] = {false, true, false, false};
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].Installed, installed[i]) << table[i].Name;
            EXPECT_EQ(table[i].NameUsed, used[i]) << table[i].Name;
        }
    }));
}

}  // namespace
