// Downloads and the file lists' entry lines: the time and size columns, the estimate
// that decides whether a file fits the caller's time, and where an entry's file is
// looked for (never outside the area's directories or the CD's folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/fileareas/download.h"
#include "node/fileareas/list_lines.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/fileareas/upload.h"
#include "node/files/dir_entries.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/support/date_routines.h"
#include "node/global/language_file.h"
#include "support/dir_group.h"
#include "support/program_run.h"
#include "support/record_io.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"

namespace {

using testsupport::MakeEntry;

// Fixture for the list-line checks: a terminal test with the English texts loaded. TearDown puts
// the language back to 0 and the connect speed back to 0, so the 9600 that FormsOfTheEntry sets
// does not carry into later tests.
class ListLines : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        node::Link.ConnectSpeed = 0;
        TerminalTest::TearDown();
    }
};

// The expected time column fits a rate of speed/10 bytes a second. For example, 30000 bytes at
// 2400 is 125 seconds and shows as " 2m", and 2000 bytes at 9600 is about 2 seconds. A speed of 0
// or 1 shows "loc " instead of a time.
TEST_F(ListLines, TimeAndSizeColumns) {
    struct Time {
        std::int32_t size;
        std::uint16_t speed;
        const char* want;
    } times[] = {
        {30000, 2400, " 2m"}, {2000, 9600, " 2s"}, {0, 2400, " 0s"},
        {10'000'000, 2400, "11h"},  // 41666 seconds
        {100, 0, "loc "},           {100, 1, "loc "},
    };
    for (const Time& t : times) EXPECT_EQ(node::TransferTimeColumn(t.size, t.speed), t.want) << t.size;
    struct Size {
        std::int32_t size;
        const char* want;
    } sizes[] = {{100, " 100"}, {1023, "1023"}, {2048, "  2K"}, {1000 * 1024 - 1, "999K"}, {1048576, "  1M"},
                 {0, "   0"}};
    // The size column is four characters wide and right-aligned: bytes up to 1023, then whole K,
    // then whole M, rounded down. So 1000*1024-1 bytes is 999.99K and shows as "999K".
    for (const Size& z : sizes) EXPECT_EQ(node::SizeColumn(z.size), z.want) << z.size;
}

// At 9600 the 2000-byte file takes " 2s", and its size shows as "  1K" because 2000/1024 rounds
// down. The download count of 1234 shows as 999, and the date shows as day-month-year. Form 4 puts
// DEL in the time column once the entry is deleted, and form 11 has one space fewer before the
// description than form 1.
TEST_F(ListLines, FormsOfTheEntry) {
    node::Link.ConnectSpeed = 9600;
    DirEntry e = MakeEntry("MYFILE.ZIP", 1, 1994, 11, 5);
    e.FileSize = 2000;
    e.DownloadCount = 1234;
    e.Desc1 = "First line";
    e.Desc2 = "Second line";
    EXPECT_EQ(node::ListLineText(e, 1), "MYFILE.ZIP        2s  First line");
    EXPECT_EQ(node::ListLineText(e, 2), "                 05-11-1994   1K 999 Second line");
    EXPECT_EQ(node::ListLineText(e, 4), "MYFILE.ZIP            ");
    e.EntryFlags = DIRENTRY_DELETED;
    EXPECT_EQ(node::ListLineText(e, 4), "MYFILE.ZIP       DEL  ");
    EXPECT_EQ(node::ListLineText(e, 5), "                 05-11-1994   1K 999 ");
    EXPECT_EQ(node::ListLineText(e, 11), "MYFILE.ZIP        2s First line");
}

// The cases show rounding down: 158400/14400 is exactly 11, while 158399 gives 10.99 and so 10.
// Speed 0 counts as 115200 bytes a minute. The last case passes 4,000,000,000, which is above the
// signed 32-bit range: 4e9/57600 = 69444.4, so 69444.
TEST(DownloadEstimate, BytesPerMinuteAreSixTimesTheSpeed) {
    // 2400 bps: 14400 bytes a minute; ten minutes hold anything below 158400 bytes.
    EXPECT_EQ(node::EstimatedMinutes(158399, 2400), 10);
    EXPECT_EQ(node::EstimatedMinutes(158400, 2400), 11);
    EXPECT_EQ(node::EstimatedMinutes(230399, 38400), 0);
    EXPECT_EQ(node::EstimatedMinutes(230400, 38400), 1);
    EXPECT_EQ(node::EstimatedMinutes(115200, 0), 1);  // local: 115200 a minute
    EXPECT_EQ(node::EstimatedMinutes(4'000'000'000LL, 9600), 69444);
}

// A one-node board with a group that has directories 1 and 2.
class EntryDiskPath : public ::testing::Test {
protected:
    testsupport::NodeBoard board{1};
    testsupport::DirGroup group{board, {1, 2}};
};

// The setup builds files in both directories: one with a lower-case name, one with no extension,
// and a file at the board's root that must never be reached. It also adds a link SUB in directory
// 2 that points at directory 1, and a CD tree under DRIVES/E.
TEST_F(EntryDiskPath, OnlyInsideTheDirectoryOrTheCd) {
    namespace fs = std::filesystem;
    std::ofstream(group.DirPath(1) + "/GOOD.ZIP") << "g";
    std::ofstream(group.DirPath(2) + "/lower.txt") << "l";
    std::ofstream(group.DirPath(2) + "/NOEXT") << "n";
    std::ofstream(board.File("SECRET.TXT")) << "s";
    fs::create_symlink(group.DirPath(1), group.DirPath(2) + "/SUB");
    fs::create_directories(board.File("DRIVES/E/GAMES"));
    std::ofstream(board.File("DRIVES/E/GAMES/DOOM.ZIP")) << "d";
    struct Case {
        const char* name;
        std::int32_t dirNo;
        std::uint8_t cdNo;
        const char* cdPath;
        std::string want;  // "" not found
        // The expected out value is one number for every case looked up in a directory and another
        // for every CD case, whether or not the file is found.
        int missing;
    } cases[] = {
        {"GOOD.ZIP", 1, 0, "", group.DirPath(1) + "/GOOD.ZIP", 652},
        {"LOWER.TXT", 2, 0, "", group.DirPath(2) + "/lower.txt", 652},
        {"NOEXT.", 2, 0, "", group.DirPath(2) + "/NOEXT", 652},
        {"GOOD.ZIP", 9, 0, "", "", 652},  // no such directory: the last one, where it is not
        {"../SECRET.TXT", 1, 0, "", "", 652},
        {"..", 1, 0, "", "", 652},
        {"SUB/GOOD.ZIP", 2, 0, "", "", 652},
        {"DOOM.ZIP", 1, 1, "GAMES\\DOOM.ZIP", board.File("DRIVES/E/GAMES/DOOM.ZIP"), 648},
        {"DOOM.ZIP", 1, 1, "E:\\GAMES\\doom.zip", board.File("DRIVES/E/GAMES/DOOM.ZIP"), 648},
        {"X", 1, 1, "GAMES\\..\\..\\..\\SECRET.TXT", "", 648},
        {"X", 1, 1, "\\..\\SECRET.TXT", "", 648},
        {"X", 1, 2, "GAMES\\DOOM.ZIP", "", 648},  // CD 2 has no drive
    };
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        // CD 1 is drive e, and the cases expect its files under the board's DRIVES/E whether or
        // not the CD path names the drive. The zero in the second slot leaves CD 2 with no drive.
        node::MainCfg.CdromDrives[0] = 'e';
        node::MainCfg.CdromDrives[1] = 0;
        for (const Case& c : cases) {
            DirEntry e = MakeEntry("X", c.dirNo, 2000, 1, 1);
            // The case's name replaces the made-up one, because the name may carry dots,
            // separators or "..".
            e.FileName = c.name;
            e.CdNo = c.cdNo;
            e.CdPath = c.cdPath;
            int missing = 0;
            // An empty path means the file was not found: a bad directory number, a name leading
            // out of the directory or through the SUB link, or a CD path that climbs out of its
            // folder.
            EXPECT_EQ(node::EntryDiskPath(e, missing), c.want) << c.name << " " << c.cdPath;
            EXPECT_EQ(missing, c.missing) << c.name;
        }
    }));
}

}  // namespace

namespace {

// As the cases show, the last path part is kept and upper-cased. Spaces, punctuation other than
// '.' and '-', control bytes and bytes above 127 are dropped. A name longer than 8.3 is cut to
// 8.3, but a 16-character name with no dot stays whole. A name that is empty or has nothing left
// becomes UPLOAD.
TEST(SafeUploadName, HostileNamesBecomeDosStyleNames) {
    struct Case {
        const char* sent;
        const char* kept;
    } cases[] = {
        {"file.zip", "FILE.ZIP"},
        {"README", "README"},
        {".hidden", "HIDDEN"},
        {"..", "UPLOAD"},
        {"../../etc/passwd", "PASSWD"},  // rz never writes such a name; the board makes it harmless anyway
        {"a..b.txt", "AB.TXT"},
        {"averyveryverylongname.text", "AVERYVER.TEX"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGH"},
        {"a b;rm -rf x.sh", "ABRM-RFX.SH"},
        {"$(reboot).txt", "REBOOT.TXT"},
        {"tab\there.txt", "TABHERE.TXT"},
        {"\x1B[2J.ans", "2J.ANS"},
        {"\xE9t\xE9.doc", "T.DOC"},
        {"", "UPLOAD"},
        {"...", "UPLOAD"},
    };
    for (const Case& c : cases) EXPECT_EQ(node::SafeUploadName(c.sent), c.kept) << c.sent;
}

class UploadDescriptions : public ::testing::Test {
protected:
    testsupport::NodeBoard board{3};
};

// The first lookup runs before descript.ion exists, so a missing file gives "". The lines written
// afterwards check that leading spaces are skipped, that names match in any case, that a quoted
// name may hold a space, that a semicolon may separate name and text, and that a bare name gives
// "".
TEST_F(UploadDescriptions, DescriptIonGivesTheDefaultDescription) {
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        const std::string dir = node::TransferDir();
        std::filesystem::create_directories(dir);
        EXPECT_EQ(node::LookUpDescription("FILE.ZIP"), "");
        std::ofstream(dir + "/descript.ion", std::ios::binary)
            << "   FILE.ZIP Nice file\r\n\"Two Words.txt\" Quoted name\r\nSEMI.TXT;After a semicolon\r\nBARE.TXT\r\n";
        EXPECT_EQ(node::LookUpDescription("file.zip"), "Nice file");
        EXPECT_EQ(node::LookUpDescription("TWO WORDS.TXT"), "Quoted name");
        EXPECT_EQ(node::LookUpDescription("SEMI.TXT"), "After a semicolon");
        EXPECT_EQ(node::LookUpDescription("BARE.TXT"), "");
        EXPECT_EQ(node::LookUpDescription("NONE.TXT"), "");
    }));
}

}  // namespace

namespace {

// What the caller's program left in the transfer directory: only plain files are
// taken; a folder it made and a link are never followed, and nothing they lead to
// reaches the upload directory.
class ReceivedFilesTest : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};
    testsupport::DirGroup group{board, {1}};

    // Directory 1 is marked as the upload directory in DIRSFILE.CFG, so received files have a
    // directory to go to.
    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        std::vector<DirCfg> dirs = group.Dirs();
        dirs.at(0).DirFlags = DIRFLAG_UPLOADS;
        testsupport::WriteRecords(board.File("MAIN/DIRSFILE.CFG"), dirs);
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }
};

// The transfer directory gets a folder with a file in it, a plain file, a link to the secret file
// and a link to the board's root. Only plain.txt may arrive, upper-cased. The secret must stay
// unchanged, and TEMP.001 must be empty afterwards.
TEST_F(ReceivedFilesTest, FoldersAndLinksAreNeverFollowed) {
    namespace fs = std::filesystem;
    std::ofstream(board.File("SECRET.TXT")) << "secret";
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        Connect();
        const std::string dir = node::TransferDir();
        fs::create_directories(dir + "/sub");
        std::ofstream(dir + "/sub/INNER.TXT") << "inner";
        std::ofstream(dir + "/plain.txt") << "plain";
        fs::create_symlink(board.File("SECRET.TXT"), dir + "/LINK.TXT");
        fs::create_directory_symlink(board.Root(), dir + "/ROOT");
        // The typed input answers for one file only: a description line, then an empty line.
        cap.line->input = "Plain one\r\r";
        node::ProcessReceivedFiles();
        node::EmptyTransferDir();
    }));
    const auto entries = group.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].FileName.str(), "PLAIN.TXT");
    EXPECT_EQ(entries[0].Desc1.str(), "Plain one");
    EXPECT_TRUE(fs::exists(group.DirPath(1) + "/PLAIN.TXT"));
    EXPECT_FALSE(fs::exists(group.DirPath(1) + "/LINK.TXT"));
    EXPECT_FALSE(fs::exists(group.DirPath(1) + "/INNER.TXT"));
    EXPECT_EQ(testsupport::ReadWholeFile(board.File("SECRET.TXT")), "secret");
    EXPECT_TRUE(fs::is_empty(board.File("TEMP.001")));
}

// A node stopped while an upload lands leaves a note of it: the check at take-up gives
// the file its entry when the file lies there whole without one, and otherwise only
// drops the note.
TEST_F(ReceivedFilesTest, HalfDoneUploadIsFinishedOrForgottenAtTakeUp) {
    namespace fs = std::filesystem;
    struct Row {
        const char* name;
        bool fileThere;
        bool entryThere;
        std::int32_t noted;  // the size the note gives
        bool entered;        // an entry after the check
    } rows[] = {
        {"MOVED.TXT", true, false, 5, true},    // stopped between the move and the entry
        {"NOTYET.TXT", false, false, 5, false},  // stopped before the move
        {"DONE.TXT", true, true, 5, true},      // stopped after the entry: no second one
        {"OTHER.TXT", true, false, 9, false},   // a file that is not the one noted
    };
    // Each row runs two nodes in turn. The first leaves the note, and also the entry when the row
    // says so. The second runs the take-up check, which must remove the note in every case.
    for (const Row& r : rows) {
        const std::string target = group.DirPath(1) + "/" + r.name;
        // "12345" is five bytes. That matches the noted size 5, but not the 9 of OTHER.TXT, so
        // that file gets no entry.
        if (r.fileThere) std::ofstream(target) << "12345";
        EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
            testsupport::SelectGroup(group);
            DirEntry e = MakeEntry(r.name, 1, 2026, 12, 1);
            e.FileSize = r.noted;
            e.Desc1 = "Noted";
            if (r.entryThere) node::AddDirEntry(e);
            ASSERT_TRUE(node::NoteUploadLanding(e, target));
        })) << r.name;
        EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
            testsupport::SelectGroup(group);
            const std::string note = node::SystemPaths.WorkDir.str() + "/UPLOAD.001";
            ASSERT_TRUE(fs::exists(note));
            node::FinishHalfDoneUpload();
            EXPECT_FALSE(fs::exists(note));
        })) << r.name;
        // Counting by name shows that DONE.TXT keeps exactly one entry and that any entry made
        // carries the noted description.
        int count = 0;
        for (const DirEntry& e : group.Entries())
            if (e.FileName.str() == r.name) {
                ++count;
                EXPECT_EQ(e.Desc1.str(), "Noted") << r.name;
            }
        EXPECT_EQ(count, r.entered ? 1 : 0) << r.name;
    }
}

}  // namespace

namespace {

// A caller at the node's own console: the picked files are copied into the directory
// he names, and booked as downloads.
class LocalDownloadTest : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};
    testsupport::DirGroup group{board, {1}};

    // The entry's size of 10 is the length of "local file". NODESTAT and PROTOCOL.CFG are opened
    // for appending so that they exist without their contents changing.
    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        std::ofstream(group.DirPath(1) + "/LOCAL.TXT") << "local file";
        DirEntry e = MakeEntry("LOCAL.TXT", 1, 2026, 12, 1);
        e.FileSize = 10;
        group.StoreEntries({e});
        std::filesystem::create_directories(board.File("Copies"));
        std::ofstream(board.File("MAIN/NODESTAT"), std::ios::app);
        std::ofstream(board.File("MAIN/PROTOCOL.CFG"), std::ios::app);
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }
};

TEST_F(LocalDownloadTest, FilesAreCopiedToTheNamedDirectory) {
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        // Every access-right slot of the area gets the same value. Sixty minutes left, with the
        // login counted from now, leave room for the 10-byte file at local speed.
        for (auto& r : node::CurrentArea.Area.AccessRights) r = 0x7F;
        node::CurrentUser.MinutesLeft = 60;
        node::LoginTime = node::SecondsOfDay();
        node::Link.ConnectSpeed = 0;
        Connect();
        // The input is an empty line, then the directory the copy goes to.
        cap.line->input = "\r" + board.File("Copies") + "\r";
        node::CommandLine = "local";
        node::DownloadFiles();
        // On failure the console output is shown.
        EXPECT_EQ(+node::CurrentUser.Downloads, 1) << cap.Console();
    }));
    EXPECT_EQ(testsupport::ReadWholeFile(board.File("Copies/LOCAL.TXT")), "local file");
    // The entry's download count is booked in the group's file as well as on the user.
    EXPECT_EQ(+group.Entries().at(0).DownloadCount, 1);
}

}  // namespace
