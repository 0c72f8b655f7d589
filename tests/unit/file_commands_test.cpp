// The sysop's file commands on a file area, through a recording line: the full-screen
// editor describes, erases and moves a marked file (the indexes find it in its new
// directory afterwards), and the one-by-one description editor and deleter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "node/control/node_state.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/global/command_input.h"
#include "node/support/date_routines.h"
#include "node/sysop/file_commands.h"
#include "support/dir_group.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Down = "\x1B[B";
constexpr const char* Up = "\x1B[A";

class FileCommands : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};
    testsupport::DirGroup group{board, {0, 1}};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        group.StoreEntries({testsupport::MakeEntry("ALPHA.ZIP", 0, 1994, 1, 2), testsupport::MakeEntry("BETA.TXT", 0, 1994, 1, 3),
                            testsupport::MakeEntry("GAMMA.ARJ", 0, 1994, 1, 4)});
        for (const char* name : {"ALPHA.ZIP", "beta.txt", "GAMMA.ARJ"}) std::ofstream(group.DirPath(0) + "/" + name) << name;
    }

    // Runs the command with the masks on the command line and keys typed, each piece
    // once the command waits for the sysop.
    bool Run(void (*command)(), const std::string& line, const std::vector<std::string>& keys, std::string& out) {
        const std::string shown = board.File("shown.txt");
        const bool ok = testsupport::RunNode(board, 0, 15, [&] {
            testsupport::SelectGroup(group);
            node::CurrentUser.TermFlags = TERM_ANSI | TERM_IBM_CHARS;
            Connect();
            cap.line->later.assign(keys.begin(), keys.end());
            node::LoginTime = node::SecondsOfDay();
            node::CurrentUser.MinutesLeft = 60;
            node::CommandLine = line;
            command();
            std::ofstream(shown, std::ios::binary) << cap.line->Output();
        });
        std::ifstream in(shown, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ok;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const DirEntry& e : group.Entries()) names.push_back(e.FileName.str() + "@" + std::to_string(+e.EntryDirNo));
        return names;
    }
};

// Whether part was shown, wherever the output's lines were broken.
bool Has(std::string text, const std::string& part) {
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.replace(at, 2, " ");
    return text.find(part) != std::string::npos;
}

TEST_F(FileCommands, TheEditorDescribesErasesAndMovesAMarkedFile) {
    const std::vector<std::string> keys = {
        "D", std::string(60, '\b') + "New alpha\r", "\r",  // ALPHA.ZIP described
        Down, "E",                                         // BETA.TXT erased
        Up, " ",                                           // ALPHA.ZIP marked
        "M", "DIR 1\r", "Y\r",                             // and moved to Dir 1
        "\x1B", "\x1B",                                     // Esc, Esc
        "Y\r",                                             // files of erased entries go too
    };
    std::string out;
    ASSERT_TRUE(Run(node::FileEditor, "* *", keys, out));
    EXPECT_TRUE(Has(out, " Pins & Wires Fullscreen File Editor")) << out;
    EXPECT_TRUE(Has(out, "Move marked files to Dir 1 (Y/N)? "));
    EXPECT_TRUE(Has(out, "Moving " + group.DirPath(0) + "/ALPHA.ZIP to " + group.DirPath(1) + "/ALPHA.ZIP."));
    EXPECT_TRUE(Has(out, "FSFE Exited, 1/2/1 file(s) deleted/changed/moved!"));

    EXPECT_EQ(Names(), (std::vector<std::string>{"ALPHA.ZIP@1", "GAMMA.ARJ@0"}));
    EXPECT_EQ(group.Entries()[0].Desc1.str(), "New alpha");
    EXPECT_EQ(group.Problems(), "");
    EXPECT_TRUE(fs::exists(group.DirPath(1) + "/ALPHA.ZIP"));
    EXPECT_FALSE(fs::exists(group.DirPath(0) + "/ALPHA.ZIP"));
    EXPECT_FALSE(fs::exists(group.DirPath(0) + "/beta.txt"));
    EXPECT_TRUE(fs::exists(group.DirPath(0) + "/GAMMA.ARJ"));
    // The indexes and the directory's marks find the moved file where it is now.
    EXPECT_TRUE(testsupport::RunNode(board, 0, 15, [&] {
        testsupport::SelectGroup(group);
        DirEntry e{};
        e.FileName = "ALPHA.ZIP";
        ASSERT_TRUE(node::FindDirEntry(e));
        EXPECT_EQ(+e.EntryDirNo, 1);
        std::vector<std::string> inDir1;
        DirCfg dir{};
        ASSERT_TRUE(node::ReadDir(dir, 1));
        node::ScanDirectory(dir, [&](const DirEntry& d) {
            inDir1.push_back(d.FileName.str());
            return true;
        });
        EXPECT_EQ(inDir1, std::vector<std::string>{"ALPHA.ZIP"});
    }));
}

TEST_F(FileCommands, FilesAreMarkedDeletedOneByOneAndRemovedWithTheirEntries) {
    std::string out;
    // ALPHA and BETA skipped, GAMMA deleted; then no more masks; the file stays on disk.
    ASSERT_TRUE(Run(node::DeleteFiles, "* *", {"x", "x", "\r", "\r", "\r"}, out));
    EXPECT_TRUE(Has(out, "deleted!")) << out;
    EXPECT_TRUE(Has(out, "Press enter if you do not wish to delete more files"));
    EXPECT_TRUE(Has(out, "Remove deleted files from disk? "));
    EXPECT_EQ(Names(), (std::vector<std::string>{"ALPHA.ZIP@0", "BETA.TXT@0"}));
    EXPECT_EQ(group.Problems(), "");
    EXPECT_TRUE(fs::exists(group.DirPath(0) + "/GAMMA.ARJ"));
}

}  // namespace
