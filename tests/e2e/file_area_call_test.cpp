// A caller downloads files of the board's file area with lrzsz's rz on his side: one
// file named with the command, a batch of three picked by a mask at the prompt, both
// byte-identical; the counters of the caller and the files and the node log follow.
// An entry whose name leads out of its directory serves nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/dir_records.h"
#include "common/protocol_records.h"
#include "common/user_records.h"
#include "node/files/dir_entries.h"
#include "support/file_area_fixture.h"
#include "support/record_io.h"

namespace e2e {
namespace {

using testsupport::ReadRecords;
using testsupport::WriteRecords;

class FileAreaCall : public FileAreaBoard {};

TEST_F(FileAreaCall, OneFileByNameThenThreeByMaskAndNothingOutsideTheDirectory) {
    AddEntry("HUGE.BIN", 1'000'000'000);  // at 9600 bps far more than a day
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Dora Downer", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();

    // A word with the command: any extension.
    c.TypeLine("D one");
    ASSERT_TRUE(c.WaitFor("ONE.BIN")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("That is your selection.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("File #2 (97 KB, 1 min so far;")) << c.Transcript();
    Receive(c);
    EXPECT_TRUE(SameFile(OnBoard("ONE.BIN"), AtCaller("ONE.BIN")));

    // A mask at the prompt; a file too big for the caller's time; a file picked twice.
    c.TypeLine("D HUGE.BIN");
    ASSERT_TRUE(c.WaitFor("Sorry, that would take more time than you have left today.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("File #1 (0 KB, 0 min so far;")) << c.Transcript();
    c.TypeLine("A?.TXT");
    // How far the search has come, on a line that the first file found takes over.
    const std::string back(25, '\b');
    ASSERT_TRUE(c.WaitFor("Searching A?.TXT... 100% " + back + std::string(25, ' ') + back + "A1.TXT")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("A3.TXT")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(SelectPrompt)) << c.Transcript();
    c.TypeLine("A1.TXT");
    ASSERT_TRUE(c.WaitFor("That file is already selected.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(SelectPrompt)) << c.Transcript();
    Receive(c);
    for (const char* f : {"A1.TXT", "A3.TXT"}) EXPECT_TRUE(SameFile(OnBoard(f), AtCaller(f))) << f;
    EXPECT_TRUE(SameFile(OnBoard("a2.txt"), AtCaller("a2.txt")));
    EXPECT_FALSE(fs::exists(callerDir / "OTHER.DAT"));

    // The entry whose name leads out of the directory sends nothing.
    const std::size_t mark = c.Screen().size();
    c.TypeLine("D ../MAIN/LUMA.CFG");
    ASSERT_TRUE(c.WaitFor(SelectPrompt)) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Sorry, the file is missing.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("Start your", mark), std::string::npos) << c.Transcript();
    EXPECT_FALSE(fs::exists(callerDir / "LUMA.CFG"));

    c.TypeLine("M");
    HangUp(c);
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Dora Downer", 8000)) << ReadFile(Log(1));

    const std::string log = ReadFile(Log(1));
    EXPECT_EQ(CountText(log, "File(s) downloaded from "), 2) << log;
    EXPECT_EQ(CountText(log, " cps."), 2) << log;
    EXPECT_EQ(CountText(log, "  ONE.BIN             97k,"), 1) << log;
    EXPECT_EQ(CountText(log, "  A1.TXT               4k,"), 1) << log;
    EXPECT_EQ(CountText(log, "  A2.TXT               0k,"), 1) << log;
    EXPECT_EQ(CountText(log, "  A3.TXT              29k,"), 1) << log;
    const LocalUsr u = StoredUser("Dora Downer");
    EXPECT_EQ(+u.Downloads, 4);
    EXPECT_EQ(+u.DownloadKB, 97 + 4 + 0 + 29);
    for (const char* f : {"ONE.BIN", "A1.TXT", "A2.TXT", "A3.TXT"}) EXPECT_EQ(+StoredEntry(f).DownloadCount, 1) << f;
    EXPECT_EQ(+StoredEntry("OTHER.DAT").DownloadCount, 0);
    EXPECT_EQ(+StoredEntry("../MAIN/LUMA.CFG").DownloadCount, 0);
}

// The lists: all files, by mask, by keyword and since a date, each with its words typed
// with the command.
// The caller's receiver ends at once, and may still send its session's end as it goes
// (a ZFIN repeated, "OO"): none of it reaches the next prompt as typed text, and the
// node's first words after the transfer all reach the caller, not his ended program.
TEST_F(FileAreaCall, WhatTheCallersProgramSendsAsItEndsIsNoInput) {
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Enid Ender", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.TypeLine("D one");
    ASSERT_TRUE(c.WaitFor(SelectPrompt)) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Start your ZModem-download now.")) << c.Transcript();
    ASSERT_EQ(c.RunLocal({"rz", "-q", "-y"}, callerDir.string(), 30000), 0) << c.Transcript();
    c.Type("OO**\x18" "B0800000000022d\r\x8a" "OO");
    ASSERT_TRUE(c.WaitFor("Download complete. Thank you!", 30000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.Pump(500);
    // Only the prompt's empty input field follows: no echo of the session's end.
    EXPECT_EQ(c.ScreenAfterCursor().find_first_of("OB*"), std::string::npos) << c.Transcript();
    EXPECT_TRUE(SameFile(OnBoard("ONE.BIN"), AtCaller("ONE.BIN")));
    c.TypeLine("G");
    EXPECT_TRUE(c.WaitFor("Do you really want to log off?")) << c.Transcript();
}

TEST_F(FileAreaCall, FileListsByMaskKeywordAndDate) {
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Lisa Lister", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();

    // What each list shows between its command and the next prompt.
    auto listed = [&](const std::string& line, bool pages = false) {
        c.TypeLine(line);
        EXPECT_TRUE(c.WaitFor(line + "\x1B[0m\r\n")) << line << c.Transcript();
        const std::size_t mark = c.Screen().rfind(line);
        if (pages) {
            // More than a page: the rest without stopping.
            EXPECT_TRUE(c.WaitFor("More? ")) << line << c.Transcript();
            c.Type("C");
        }
        EXPECT_TRUE(c.WaitFor(FilesPrompt)) << line << c.Transcript();
        return c.Screen().substr(mark);
    };
    std::string all = listed("L *", true);
    EXPECT_NE(all.find("Directory Uploads in "), std::string::npos) << all;
    for (const char* f : {"ONE.BIN", "A1.TXT", "A2.TXT", "A3.TXT", "OTHER.DAT"}) EXPECT_NE(all.find(f), std::string::npos) << f;
    EXPECT_NE(all.find("About A3.TXT"), std::string::npos) << all;
    EXPECT_NE(all.find("01-12-2026  29K   0"), std::string::npos) << all;
    EXPECT_NE(all.find("Uploaded by "), std::string::npos) << all;
    EXPECT_NE(all.find("            6 files,"), std::string::npos) << all;

    std::string masked = listed("Mas u A?.TXT");
    for (const char* f : {"A1.TXT", "A2.TXT", "A3.TXT"}) EXPECT_NE(masked.find(f), std::string::npos) << f << masked;
    for (const char* f : {"ONE.BIN", "OTHER.DAT"}) EXPECT_EQ(masked.find(f), std::string::npos) << f << masked;
    EXPECT_NE(masked.find("            3 files,"), std::string::npos) << masked;

    // A directory mask that names no directory, a file mask or a keyword that matches
    // nothing, and a date after every file: each says so.
    std::string none = listed("L XYZ");
    EXPECT_EQ(none.find("files,"), std::string::npos) << none;
    for (const char* line : {"L XYZ", "Mas u ZZ*.Q", "S * nosuchword"})
        EXPECT_NE(listed(line).find("No files found."), std::string::npos) << line;
    EXPECT_NE(listed("Ne 791231").find("No new files since that date."), std::string::npos);

    std::string found = listed("S * one");
    EXPECT_NE(found.find("ONE.BIN"), std::string::npos) << found;
    EXPECT_EQ(found.find("A1.TXT"), std::string::npos) << found;
    EXPECT_NE(found.find("            1 file,"), std::string::npos) << found;
    EXPECT_EQ(found.find("No files found."), std::string::npos) << found;

    std::string fresh = listed("Ne 261201");
    for (const char* f : {"ONE.BIN", "A2.TXT", "A3.TXT"}) EXPECT_NE(fresh.find(f), std::string::npos) << f << fresh;
    EXPECT_EQ(fresh.find("A1.TXT"), std::string::npos) << fresh;
    std::string older = listed("Ne 261101", true);
    EXPECT_NE(older.find("A1.TXT"), std::string::npos) << older;

    c.TypeLine("M");
    HangUp(c);
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Lisa Lister", 8000)) << ReadFile(Log(1));
    EXPECT_EQ(CountText(ReadFile(Log(1)), "Scanning for new files"), 3);
}

// A batch upload with a DESCRIPT.ION: its descriptions are offered without the control
// codes it carried, a name already taken is renamed at the caller's word or skipped
// with Enter (README stands for the entry README.), names the board cannot keep are
// made safe, and the files land in the upload directory with their entries and the
// board's own mode, whatever mode they were sent with.
TEST_F(FileAreaCall, BatchUploadWithDescriptionsATakenNameAndUnsafeNames) {
    ASSERT_TRUE(WriteRandomFile(AtCaller("new1.txt"), 2000, 21));
    ASSERT_TRUE(WriteRandomFile(AtCaller("ONE.BIN"), 500, 22));
    ASSERT_TRUE(WriteRandomFile(AtCaller(".hidden"), 10, 23));
    ASSERT_TRUE(WriteRandomFile(AtCaller("averyveryverylongname.text"), 100, 24));
    ASSERT_TRUE(WriteRandomFile(AtCaller("readme"), 300, 25));
    ASSERT_TRUE(WriteRandomFile(OnBoard("README"), 200, 26));
    AddEntry("README.", 200);
    fs::permissions(AtCaller("new1.txt"), static_cast<fs::perms>(04755));
    fs::permissions(AtCaller("ONE.BIN"), fs::perms::all);
    fs::permissions(AtCaller("averyveryverylongname.text"), fs::perms::none);
    std::ofstream(AtCaller("DESCRIPT.ION"), std::ios::binary)
        << "new1.txt Nice file\r\n\"averyveryverylongname.text\";Long \aone\x1B[2J\x1B[5;5H\r\n";
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Uma Uploader", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.TypeLine("Up");
    ASSERT_TRUE(c.WaitFor("Start your upload with ZModem.")) << c.Transcript();
    EXPECT_EQ(c.RunLocal({"sz", "-q", "new1.txt", "ONE.BIN", ".hidden", "averyveryverylongname.text", "readme",
                          "DESCRIPT.ION"},
                         callerDir.string(), 30000),
              0)
        << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Description:")) << c.Transcript();
    // In name order: AVERYVER.TEX, HIDDEN, NEW1.TXT, ONE.BIN.
    ASSERT_TRUE(c.WaitFor("AVERYVER.TEX")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Long one")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Description, line 2: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("HIDDEN")) << c.Transcript();
    c.TypeLine("Was hidden");
    ASSERT_TRUE(c.WaitFor("Description, line 2: ")) << c.Transcript();
    c.TypeLine("Second line");
    ASSERT_TRUE(c.WaitFor("NEW1.TXT")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Nice file")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Description, line 2: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("A file named ONE.BIN exists already.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("New name: ")) << c.Transcript();
    c.Type(std::string(7, '\b'));
    c.TypeLine("ONE2.BIN");
    ASSERT_TRUE(c.WaitFor("ONE2.BIN")) << c.Transcript();
    c.TypeLine("Renamed one");
    ASSERT_TRUE(c.WaitFor("Description, line 2: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("A file named README exists already.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("New name: ")) << c.Transcript();
    c.TypeLine("");  // Enter skips it
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    // Nothing of the transfer's last frames reached a prompt.
    EXPECT_EQ(c.Screen().find("022d"), std::string::npos) << c.Transcript();
    c.TypeLine("M");
    HangUp(c);
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Uma Uploader", 8000)) << ReadFile(Log(1));
    const mode_t mask = ::umask(022);
    ::umask(mask);

    struct Want {
        const char* entry;
        const char* sent;
        const char* desc1;
        const char* desc2;
    } wants[] = {
        {"AVERYVER.TEX", "averyveryverylongname.text", "Long one", ""},
        {"HIDDEN.", ".hidden", "Was hidden", "Second line"},
        {"NEW1.TXT", "new1.txt", "Nice file", ""},
        {"ONE2.BIN", "ONE.BIN", "Renamed one", ""},
    };
    const LocalUsr u = StoredUser("Uma Uploader");
    for (const Want& w : wants) {
        const DirEntry e = StoredEntry(w.entry);
        EXPECT_EQ(e.FileName.str(), w.entry);
        EXPECT_EQ(e.Desc1.str(), w.desc1) << w.entry;
        EXPECT_EQ(e.Desc2.str(), w.desc2) << w.entry;
        EXPECT_EQ(+e.EntryDirNo, 1) << w.entry;
        EXPECT_EQ(+e.FileSize, static_cast<std::int32_t>(fs::file_size(AtCaller(w.sent)))) << w.entry;
        EXPECT_EQ(+e.DownloadCount, 0) << w.entry;
        std::string disk = w.entry;
        if (disk.back() == '.') disk.pop_back();  // no extension: no dot on disk
        EXPECT_TRUE(SameFile(AtCaller(w.sent), OnBoard(disk.c_str()))) << w.entry;
        EXPECT_EQ(static_cast<unsigned>(fs::status(OnBoard(disk.c_str())).permissions()), 0666u & ~mask) << w.entry;
        EXPECT_NE(ReadFile(Log(1)).find(std::string("MAIN ") + w.entry + " uploaded!"), std::string::npos) << w.entry;
    }
    // The file already there is the board's own, untouched.
    EXPECT_FALSE(SameFile(AtCaller("ONE.BIN"), OnBoard("ONE.BIN")));
    EXPECT_FALSE(SameFile(AtCaller("readme"), OnBoard("README")));
    int readmes = 0;
    for (const DirEntry& e : ReadRecords<DirEntry>((root / "MAIN/AREA/AREAMAIN.DIR").string()))
        readmes += e.FileName.str().rfind("README", 0) == 0;
    EXPECT_EQ(readmes, 1);
    EXPECT_EQ(+u.Uploads, 4);
    EXPECT_TRUE(fs::is_empty(root / "TEMP.001"));
    EXPECT_FALSE(fs::exists(root / "UPLOADS/DESCRIPT.ION"));
    EXPECT_NE(ReadFile((root / "MAIN/USAGELOG.SYS").string()).find("Upload: NEW1.TXT [MAIN]"), std::string::npos);
}

// The caller's sz is stopped half way and the caller hangs up: nothing of the file
// reaches the upload directory or the entries, the transfer directory is empty, and
// the node waits for the next caller.
TEST_F(FileAreaCall, UploadCutOffHalfWayLeavesNothing) {
    ASSERT_TRUE(WriteRandomFile(AtCaller("big.bin"), 64 * 1024 * 1024, 31));
    ASSERT_TRUE(StartNode(1));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Cut Off", "pw");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
        c.TypeLine("F");
        ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
        c.TypeLine("Up");
        ASSERT_TRUE(c.WaitFor("Start your upload with ZModem.")) << c.Transcript();
        EXPECT_NE(c.RunLocal({"sz", "-q", "big.bin"}, callerDir.string(), 300), 0);
    }
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Cut Off", 30000)) << ReadFile(Log(1));
    EXPECT_TRUE(WaitForStatus(1, 2, 15000));
    EXPECT_EQ(StoredEntry("BIG.BIN").FileName.str(), "");
    EXPECT_FALSE(fs::exists(root / "UPLOADS/BIG.BIN"));
    EXPECT_FALSE(fs::exists(root / "UPLOADS/big.bin"));
    EXPECT_TRUE(fs::is_empty(root / "TEMP.001"));
    EXPECT_EQ(+StoredUser("Cut Off").Uploads, 0);
}

// The caller's sz is stopped in the middle of the second file while the call goes on:
// the caller is told, the first file, which arrived whole, is described and entered,
// and nothing of the second is kept.
TEST_F(FileAreaCall, BatchUploadBrokenOffKeepsTheFilesThatArrived) {
    ASSERT_TRUE(WriteRandomFile(AtCaller("first.txt"), 4000, 32));
    // Far more than goes over the line before the caller stops his program (and no
    // room on disk: a file with a hole).
    std::ofstream(AtCaller("big.bin")).close();
    fs::resize_file(AtCaller("big.bin"), std::uintmax_t{1} << 30);
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Half Way", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.TypeLine("Up");
    ASSERT_TRUE(c.WaitFor("Start your upload with ZModem.")) << c.Transcript();
    EXPECT_NE(c.RunLocal({"sz", "-q", "first.txt", "big.bin"}, callerDir.string(), 600), 0);
    // The caller's terminal breaks the transfer off the way ZModem programs do.
    c.Type(std::string(10, '\x18') + std::string(10, '\b'));
    ASSERT_TRUE(c.WaitFor("Sorry, the transfer did not complete.", 30000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("FIRST.TXT")) << c.Transcript();
    c.TypeLine("Made it");
    ASSERT_TRUE(c.WaitFor("Description, line 2: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    EXPECT_EQ(StoredEntry("FIRST.TXT").Desc1.str(), "Made it");
    EXPECT_TRUE(SameFile(AtCaller("first.txt"), OnBoard("FIRST.TXT")));
    EXPECT_EQ(StoredEntry("BIG.BIN").FileName.str(), "");
    EXPECT_FALSE(fs::exists(root / "UPLOADS/BIG.BIN"));
    EXPECT_TRUE(fs::is_empty(root / "TEMP.001"));
}

// The caller's sz started at a prompt: the protocol's start sequence makes the node
// receive at once, and the file is described and entered.
TEST_F(FileAreaCall, SzAtAPromptStartsTheAutomaticReceive) {
    ASSERT_TRUE(WriteRandomFile(AtCaller("auto.txt"), 3000, 41));
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Al Auto", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    EXPECT_EQ(c.RunLocal({"sz", "-q", "auto.txt"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("AUTO.TXT")) << c.Transcript();
    c.TypeLine("Came by itself");
    ASSERT_TRUE(c.WaitFor("Description, line 2: ")) << c.Transcript();
    c.TypeLine("");
    EXPECT_TRUE(WaitForFileText(Log(1), "MAIN AUTO.TXT uploaded!", 5000));
    EXPECT_EQ(StoredEntry("AUTO.TXT").Desc1.str(), "Came by itself");
    EXPECT_TRUE(SameFile(AtCaller("auto.txt"), OnBoard("AUTO.TXT")));
    EXPECT_TRUE(fs::is_empty(root / "TEMP.001"));
}

// A single-file protocol: the caller names the file and describes it first; what the
// protocol receives becomes that file in the upload directory.
TEST_F(FileAreaCall, SingleFileUploadUnderTheTypedName) {
    ProtocolCfg x{};
    x.Letter = 'X';
    x.Name = "XModem";
    x.Path = std::string(BINARY_DIR) + "/tarn-xfer";
    x.Upload = "/P&h /L&s /Rx &u";
    x.Download = "/P&h /L&s /Sx &l";
    x.RecNo = 0;
    WriteRecords((root / "MAIN/PROTOCOL.CFG").string(), std::vector<ProtocolCfg>{x});
    ASSERT_TRUE(WriteRandomFile(AtCaller("sent.dat"), 1024, 51));
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Sid Single", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    // A name the area has already is refused before anything is sent.
    c.TypeLine("Up one.bin");
    ASSERT_TRUE(c.WaitFor("We have that file already, thank you.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.TypeLine("Up newx.dat");
    ASSERT_TRUE(c.WaitFor("Description: ")) << c.Transcript();
    c.TypeLine("Typed by hand");
    ASSERT_TRUE(c.WaitFor("Start your upload with XModem.")) << c.Transcript();
    EXPECT_EQ(c.RunLocal({"sx", "-q", "sent.dat"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Got it, thank you!", 10000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    const DirEntry e = StoredEntry("NEWX.DAT");
    EXPECT_EQ(e.Desc1.str(), "Typed by hand");
    EXPECT_EQ(+e.FileSize, 1024);
    EXPECT_TRUE(SameFile(AtCaller("sent.dat"), OnBoard("NEWX.DAT")));
    EXPECT_TRUE(fs::is_empty(root / "TEMP.001"));
    EXPECT_TRUE(WaitForFileText(Log(1), " NEWX.DAT uploaded, ", 5000));
    EXPECT_NE(ReadFile(Log(1)).find("cps."), std::string::npos);
}

// Inside a real ZIP and a real ARJ archive, the head of a GIF picture, and a name the
// view refuses.
TEST_F(FileAreaCall, ViewOfAZipAnArjAndAGif) {
    std::ofstream(root / "UPLOADS/inner-one.txt") << "first";
    std::ofstream(root / "UPLOADS/inner-two.txt") << "second";
    std::ofstream(root / "UPLOADS/inner-arj.txt") << "third";
    ASSERT_EQ(std::system(("cd '" + (root / "UPLOADS").string() +
                           "' && zip -q PACK.ZIP inner-one.txt inner-two.txt && arj a -y PACK.ARJ inner-two.txt "
                           "inner-arj.txt >/dev/null")
                              .c_str()),
              0);
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xC8, 0x00, 0xF7, 0, 0};
    std::ofstream(root / "UPLOADS/PIC.GIF", std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    for (const char* name : {"PACK.ZIP", "PACK.ARJ", "PIC.GIF"})
        AddEntry(name, static_cast<std::int32_t>(fs::file_size(root / "UPLOADS" / name)));
    std::vector<MainCfg> cfg = ReadRecords<MainCfg>((root / "MAIN/LUMA.CFG").string());
    cfg.at(0).UnzipPath = "unzip";
    cfg.at(0).ArjPath = "arj";
    WriteRecords((root / "MAIN/LUMA.CFG").string(), cfg);

    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Vic Viewer", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.TypeLine("V pack.zip");
    ASSERT_TRUE(c.WaitFor("inner-one.txt")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("inner-two.txt")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    const std::size_t arj = c.Screen().size();
    c.TypeLine("V pack.arj");
    ASSERT_TRUE(c.WaitFor("Processing archive: ")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("inner-two.txt")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("inner-arj.txt")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("2 files")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("inner-one.txt", arj), std::string::npos) << c.Transcript();
    // The listings name the archive alone, never the folder the board keeps it in.
    EXPECT_NE(c.Screen().find("Archive:  PACK.ZIP"), std::string::npos) << c.Transcript();
    EXPECT_NE(c.Screen().find("Processing archive: PACK.ARJ"), std::string::npos) << c.Transcript();
    EXPECT_EQ(c.Screen().find(root.string()), std::string::npos) << c.Transcript();
    c.TypeLine("V PIC.GIF");
    ASSERT_TRUE(c.WaitFor("GIF89a, 320 x 200 pixels, 256 colours")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.TypeLine("V README.TXT");
    ASSERT_TRUE(c.WaitFor("Sorry, I can only look inside ZIP, ARJ and GIF files.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.TypeLine("V NONE.ZIP");
    ASSERT_TRUE(c.WaitFor("Sorry, there is no such file.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
}

// A board deep in the file system: the paths of the send list, of its files and of a
// bulletin are longer than DOS's 60 characters of a command's list argument, and a
// download and a bulletin download send them whole.
class DeepBoardFileAreaCall : public FileAreaBoard {
protected:
    DeepBoardFileAreaCall() { rootTemplate = "/tmp/a_board_deep_down_for_the_send_lists_test_e2e.XXXXXX"; }
};

TEST_F(DeepBoardFileAreaCall, DownloadAndBulletinDownloadSendTheirFiles) {
    // As deep as the board's path table allows (MAIN/AREA in 67 characters).
    ASSERT_EQ(root.string().size(), 57u);
    // A bulletin of the caller's first area, named as the shipped ones are.
    std::string code;
    for (const AreaCfg& a : ReadRecords<AreaCfg>((root / "MAIN/AREAS.CFG").string()))
        if (a.AreaCode.str() == "MAIN") code = a.BullCode.str();
    ASSERT_FALSE(code.empty());
    const std::string bulletin = code + "0001.E";
    ASSERT_TRUE(WriteRandomFile((root / "BULLETS" / bulletin).string(), 3000, 61));
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Deep Diver", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    c.TypeLine("D one");
    ASSERT_TRUE(c.WaitFor(SelectPrompt)) << c.Transcript();
    Receive(c);
    EXPECT_TRUE(SameFile(OnBoard("ONE.BIN"), AtCaller("ONE.BIN")));
    // The bulletin as the board shows it, language letter and all.
    c.TypeLine("M");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("B");
    ASSERT_TRUE(c.WaitFor("Bulletins (? menu): ")) << c.Transcript();
    c.TypeLine("D 1");
    EXPECT_EQ(c.RunLocal({"rz", "-q", "-y"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Bulletins (? menu): ", 30000)) << c.Transcript();
    EXPECT_TRUE(SameFile((root / "BULLETS" / bulletin).string(), AtCaller(bulletin.c_str())));
    EXPECT_TRUE(WaitForFileText(Log(1), code + " bulletin #1 downloaded", 5000)) << ReadFile(Log(1));
}

}  // namespace
}  // namespace e2e
