// A whole day at the board: a board set up by scripts/make-board.sh (the README's run
// command) with a second telnet node added by tarn-cfg, two callers on the two nodes
// and real lrzsz at their end.  Both register; Ann writes Bob a private message and a
// public one with the full-screen editor; Bob reads his and answers it with quoting;
// Ann sends Bob a node message and they chat; Bob downloads the board's file and uploads one with a
// description; Ann finds it among the new files and downloads it; both change a
// setting and log off.  The node logs, the sysop log, the last-callers list, the
// users' counters and the file entries then tell exactly that day.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/dir_records.h"
#include "common/node_records.h"
#include "common/user_records.h"
#include "node/files/dir_entries.h"
#include "support/board_calls_fixture.h"
#include "support/program_run.h"
#include "support/record_io.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

using testsupport::ReadRecords;
using testsupport::RunIn;
using testsupport::WriteRecords;

constexpr const char* ReadPrompt = "Read (Enter=next, ?): ";
constexpr const char* FilesPrompt = "Files (? for menu): ";
constexpr const char* UtilPrompt = "Utility (? for menu): ";
constexpr const char* SelectPrompt = " min so far; /A abandon, /L list, /R remove): ";
constexpr const char* Ann = "Ann Early";
constexpr const char* Bob = "Bob Later";

class DayAtTheBoard : public BoardCalls {
protected:
    fs::path annDir, bobDir;

    void SetUp() override {
        char tmpl[] = "/tmp/day_e2e.XXXXXX";
        root = ::mkdtemp(tmpl);
        port = FreePort();
        const std::string board = (root / "bbs").string();
        const auto made = RunIn(root.string(),
                                {std::string(SOURCE_DIR) + "/scripts/make-board.sh", BINARY_DIR, board,
                                 std::to_string(port)},
                                120);
        ASSERT_EQ(made.ExitCode, 0) << made.Output;
        // The second node, a copy of node 1 on the same port, as the README adds nodes.
        const auto added = RunIn(board, {std::string(BINARY_DIR) + "/tarn-cfg", "node", "2", "add"});
        ASSERT_EQ(added.ExitCode, 0) << added.Output;
        // The fixture's paths (node logs, the shell for the nodes) are the board's.
        root = board;
        annDir = root / "ann";
        bobDir = root / "bob";
        fs::create_directories(annDir);
        fs::create_directories(bobDir);
        PutTheSysopsFile();
    }

    void TearDown() override {
        BoardCalls::TearDown();
        testsupport::RemoveTree(root.parent_path());
    }

    // The file the sysop put up before the day: WELCOME.TXT in the upload directory,
    // with its entry in directory 1 of the main file group.
    void PutTheSysopsFile() {
        ASSERT_TRUE(WriteRandomFile((root / "UPLOADS/WELCOME.TXT").string(), 20 * 1000, 7));
        DirEntry e{};
        e.FileName = "WELCOME.TXT";
        e.Desc1 = "Read me first";
        e.Uploaded = {2020, 1, 2, 10, 0};
        e.FileSize = 20 * 1000;
        e.EntryDirNo = 1;
        WriteRecords((root / "MAIN/AREA/AREAMAIN.DIR").string(), std::vector<DirEntry>{e});
        WriteRecords((root / "MAIN/AREA/AREAMAIN.NIX").string(), std::vector<std::uint16_t>{node::EntryNameKey(e)});
        WriteRecords((root / "MAIN/AREA/AREAMAIN.DIX").string(), std::vector<std::uint16_t>{node::EntryDateKey(e)});
    }

    // Today as the new-files prompt takes it (YYMMDD).
    static std::string Today() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%y%m%d", &local);
        return text;
    }

    LocalUsr StoredUser(const std::string& name) const {
        for (const LocalUsr& u : ReadRecords<LocalUsr>((root / "MAIN/LOCALUSR.REG").string()))
            if (u.Name.str() == name) return u;
        return LocalUsr{};
    }
    DirEntry StoredEntry(const std::string& name) const {
        for (const DirEntry& e : ReadRecords<DirEntry>((root / "MAIN/AREA/AREAMAIN.DIR").string()))
            if (e.FileName.str() == name) return e;
        return DirEntry{};
    }

    // From the editor question on: the full-screen editor takes text and Ctrl+Z saves;
    // in the mail box (private messages only) the copies asked for afterwards are none.
    static void WriteOnScreen(TestCaller& c, const std::string& text, bool quote, bool mailBox,
                              const std::string& savedAs) {
        ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
        c.Type("F\r");
        if (quote) {
            ASSERT_TRUE(c.WaitFor("Quote the message you are answering? ")) << c.Transcript();
            c.Type("Y\r");
        }
        ASSERT_TRUE(c.WaitFor("F2=save")) << c.Transcript();
        c.Type(text + "\x1A");
        ASSERT_TRUE(c.WaitFor("Your message is saved as " + savedAs + ".")) << c.Transcript();
        if (mailBox) {
            ASSERT_TRUE(c.WaitFor("Copy to (Enter when done): ")) << c.Transcript();
            c.TypeLine("");
        }
        ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();
    }

    // At the selection prompt of a download: Enter starts it, rz in dir takes it.  What
    // the node shows right after the transfer may reach rz with the session's last
    // bytes, so the end is told by the node's log, and the menu shown anew.
    void Receive(TestCaller& c, const fs::path& dir, int node) {
        ASSERT_TRUE(c.WaitFor(SelectPrompt)) << c.Transcript();
        c.TypeLine("");
        ASSERT_TRUE(c.WaitFor("Start your ZModem-download now.")) << c.Transcript();
        EXPECT_EQ(c.RunLocal({"rz", "-q", "-y"}, dir.string(), 30000), 0) << c.Transcript();
        ASSERT_TRUE(WaitForFileText(Log(node), "File(s) downloaded from ", 30000)) << ReadFile(Log(node));
        c.TypeLine("?");
        ASSERT_TRUE(c.WaitFor("File Areas")) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    }
};

TEST_F(DayAtTheBoard, TwoCallersWriteReadReplySendDownloadUploadSetAndLogOff) {
    // Morning: both register, Ann on node 1, Bob on node 2.
    ASSERT_TRUE(RunNode(1));
    TestCaller ann;
    ASSERT_TRUE(ann.Connect(port));
    Register(ann, Ann, "apw");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_TRUE(RunNode(2));
    TestCaller bob;
    ASSERT_TRUE(bob.Connect(port));
    Register(bob, Bob, "bpw");
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();

    // Ann writes Bob in the mail box and everybody on the main board.
    ann.TypeLine("area mail");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ann.TypeLine("r");
    ASSERT_TRUE(ann.WaitFor(ReadPrompt)) << ann.Transcript();
    ann.TypeLine("e");
    ASSERT_TRUE(ann.WaitFor("To whom? ")) << ann.Transcript();
    ann.TypeLine(Bob);
    ASSERT_TRUE(ann.WaitFor("Subject: ")) << ann.Transcript();
    ann.TypeLine("Lunch");
    WriteOnScreen(ann, "Lunch at noon?\rThe usual place.", false, true, "#1");
    ann.TypeLine("area main");
    ASSERT_TRUE(ann.WaitFor(ReadPrompt)) << ann.Transcript();
    ann.TypeLine("e");
    ASSERT_TRUE(ann.WaitFor("To whom (Enter for All)? ")) << ann.Transcript();
    ann.TypeLine("");
    ASSERT_TRUE(ann.WaitFor("Subject: ")) << ann.Transcript();
    ann.TypeLine("Hello board");
    WriteOnScreen(ann, "Hello, everybody.", false, false, "#1");

    // Bob reads his mail and answers it, quoting Ann.
    bob.TypeLine("area mail");
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();
    bob.TypeLine("r");
    ASSERT_TRUE(bob.WaitFor(ReadPrompt)) << bob.Transcript();
    bob.TypeLine("");
    ASSERT_TRUE(bob.WaitFor("The usual place.")) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor(ReadPrompt)) << bob.Transcript();
    bob.TypeLine("reply");
    WriteOnScreen(bob, "Yes, see you there.\r", true, true, "#2");
    bob.TypeLine("2");
    ASSERT_TRUE(bob.WaitFor("Yes, see you there.")) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor(ReadPrompt)) << bob.Transcript();
    const std::string reply = bob.Screen().substr(bob.Screen().rfind("Yes, see you there.") - 400);
    EXPECT_NE(reply.find("AE\xB3 The usual place."), std::string::npos) << bob.Transcript();
    bob.TypeLine("m");
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();

    // Ann sends Bob a line at his node.
    ann.TypeLine("m");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ann.TypeLine("node 2 Got your answer, thanks!");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor(std::string("Message from ") + Ann + " on node 1:", 8000)) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("Got your answer, thanks!")) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();

    // Then they chat: Ann asks from the chat menu, Bob answers from his main menu, a line
    // each way, and Ann's ESC ends it for both; the pipes are gone afterwards.
    ann.TypeLine("chat talk 2");
    ASSERT_TRUE(ann.WaitFor("Calling... please wait.")) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor(std::string(Ann) + " would like to chat with you.", 8000)) << bob.Transcript();
    bob.TypeLine("chat talk 1");
    ASSERT_TRUE(ann.WaitFor("ESC ends the chat", 8000)) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("ESC ends the chat", 8000)) << bob.Transcript();
    ann.Type("See you at the meeting?");
    ASSERT_TRUE(bob.WaitFor("See you at the meeting?", 8000)) << bob.Transcript();
    bob.Type("Yes, at eight.");
    ASSERT_TRUE(ann.WaitFor("Yes, at eight.", 8000)) << ann.Transcript();
    ann.Type("\x1B");
    ASSERT_TRUE(ann.WaitFor("Chat (? for menu): ", 8000)) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("Chat (? for menu): ", 8000)) << bob.Transcript();
    for (const auto& e : fs::directory_iterator(root / "TEMP"))
        EXPECT_EQ(e.path().filename().string().find("Z&ZNodeChat"), std::string::npos) << e.path();
    ann.TypeLine("m");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    bob.TypeLine("m");
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();

    // Bob downloads the sysop's file and uploads one of his own with a description.
    bob.TypeLine("F");
    ASSERT_TRUE(bob.WaitFor(FilesPrompt)) << bob.Transcript();
    bob.TypeLine("D WELCOME.TXT");
    Receive(bob, bobDir, 2);
    EXPECT_TRUE(SameFile((root / "UPLOADS/WELCOME.TXT").string(), (bobDir / "WELCOME.TXT").string()));
    ASSERT_TRUE(WriteRandomFile((bobDir / "bobtool.zip").string(), 30 * 1000, 8));
    bob.TypeLine("Up");
    ASSERT_TRUE(bob.WaitFor("Start your upload with ZModem.")) << bob.Transcript();
    EXPECT_EQ(bob.RunLocal({"sz", "-q", "bobtool.zip"}, bobDir.string(), 30000), 0) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("BOBTOOL.ZIP", 15000)) << bob.Transcript();
    bob.TypeLine("Bob's handy tool");
    ASSERT_TRUE(bob.WaitFor("Description, line 2: ")) << bob.Transcript();
    bob.TypeLine("");
    ASSERT_TRUE(bob.WaitFor(FilesPrompt)) << bob.Transcript();

    // Ann lists the new files and takes Bob's.
    ann.TypeLine("F");
    ASSERT_TRUE(ann.WaitFor(FilesPrompt)) << ann.Transcript();
    std::size_t mark = ann.Screen().size();
    ann.TypeLine("Ne");
    ASSERT_TRUE(ann.WaitFor("New files since (YYMMDD): ")) << ann.Transcript();
    ann.TypeLine(Today());
    ASSERT_TRUE(ann.WaitFor("Bob's handy tool", 8000)) << ann.Transcript();
    ASSERT_TRUE(ann.WaitFor(FilesPrompt)) << ann.Transcript();
    const std::string fresh = ann.Screen().substr(mark);
    EXPECT_NE(fresh.find("BOBTOOL.ZIP"), std::string::npos) << fresh;
    EXPECT_EQ(fresh.find("WELCOME.TXT"), std::string::npos) << fresh;
    ann.TypeLine("D BOBTOOL.ZIP");
    Receive(ann, annDir, 1);
    EXPECT_TRUE(SameFile((bobDir / "bobtool.zip").string(), (annDir / "BOBTOOL.ZIP").string()));

    // Each changes a setting: Ann her home phone, Bob his screen length.
    ann.TypeLine("M");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ann.TypeLine("u");
    ASSERT_TRUE(ann.WaitFor(UtilPrompt)) << ann.Transcript();
    ann.TypeLine("Ph 555 0101");
    ASSERT_TRUE(ann.WaitFor(UtilPrompt)) << ann.Transcript();
    bob.TypeLine("M");
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();
    bob.TypeLine("u");
    ASSERT_TRUE(bob.WaitFor(UtilPrompt)) << bob.Transcript();
    bob.TypeLine("Sc 30");
    ASSERT_TRUE(bob.WaitFor(UtilPrompt)) << bob.Transcript();

    // Evening: Ann leaves first, then Bob.
    ann.TypeLine("G Y");
    EXPECT_TRUE(ann.WaitClosed(8000)) << ann.Transcript();
    ASSERT_TRUE(WaitForFileText(Log(1), std::string("Logout: ") + Ann, 8000)) << ReadFile(Log(1));
    bob.TypeLine("G Y");
    EXPECT_TRUE(bob.WaitClosed(8000)) << bob.Transcript();
    ASSERT_TRUE(WaitForFileText(Log(2), std::string("Logout: ") + Bob, 8000)) << ReadFile(Log(2));

    // The node logs: one call each, in order, with what was done in it.
    const std::string log1 = ReadFile(Log(1)), log2 = ReadFile(Log(2));
    auto inOrder = [](const std::string& log, const std::vector<std::string>& lines) {
        std::size_t at = 0;
        for (const std::string& line : lines) {
            at = log.find(line, at);
            if (at == std::string::npos) return "missing or out of order: " + line + "\n" + log;
            at += line.size();
        }
        return std::string();
    };
    EXPECT_EQ(inOrder(log1, {std::string("Login: ") + Ann, "Registered new user!", "0MAI message #1 left",
                             "MAIN message #1 left", "Scanning for new files", "File(s) downloaded from MAIN",
                             "  BOBTOOL.ZIP", "Changed phone numbers.", "  Time used: ",
                             std::string("Logout: ") + Ann + " [555 0101]"}),
              "");
    EXPECT_EQ(inOrder(log2, {std::string("Login: ") + Bob, "Registered new user!", "0MAI message #2 left",
                             "File(s) downloaded from 0MAI", "  WELCOME.TXT", "MAIN BOBTOOL.ZIP uploaded!", "  Time used: ",
                             std::string("Logout: ") + Bob + " [1]"}),
              "");
    for (const auto* log : {&log1, &log2}) {
        EXPECT_EQ(CountText(*log, "Login: "), 1) << *log;
        EXPECT_EQ(CountText(*log, "Logout: "), 1) << *log;
        EXPECT_EQ(CountText(*log, "Registered new user!"), 1) << *log;
        EXPECT_EQ(CountText(*log, "File(s) downloaded from "), 1) << *log;
        EXPECT_EQ(CountText(*log, "CARRIER LOST"), 0) << *log;
        EXPECT_EQ(CountText(*log, " message #"), log == &log1 ? 2 : 1) << *log;
    }
    EXPECT_EQ(CountText(log1, " uploaded!"), 0) << log1;
    EXPECT_EQ(CountText(log2, " uploaded!"), 1) << log2;
    const std::string sysopLog = ReadFile((root / "MAIN/USAGELOG.SYS").string());
    EXPECT_EQ(CountText(sysopLog, std::string("New user: ") + Ann + ", Springfield"), 1) << sysopLog;
    EXPECT_EQ(CountText(sysopLog, std::string("New user: ") + Bob + ", Springfield"), 1) << sysopLog;
    EXPECT_EQ(CountText(sysopLog, "Upload: BOBTOOL.ZIP [MAIN]"), 1) << sysopLog;

    // The last-callers list: Bob, then Ann, with what each moved.
    const auto history = ReadRecords<NodeStat>((root / "MAIN/PREUSERS.LST").string());
    ASSERT_GE(history.size(), 3u);
    EXPECT_EQ(history[0].UserName.str(), Bob);
    EXPECT_EQ(+history[0].NodeNo, 2);
    EXPECT_EQ(+history[0].Downloads, 1);
    EXPECT_EQ(+history[0].Uploads, 1);
    EXPECT_EQ(history[1].UserName.str(), Ann);
    EXPECT_EQ(+history[1].NodeNo, 1);
    EXPECT_EQ(+history[1].Downloads, 1);
    EXPECT_EQ(+history[1].Uploads, 0);
    EXPECT_EQ(history[2].UserName.str(), "");

    // The callers' counters and settings.
    const LocalUsr a = StoredUser(Ann), b = StoredUser(Bob);
    EXPECT_EQ(+a.TimesCalled, 1);
    EXPECT_EQ(+a.MsgsWritten, 2);
    EXPECT_EQ(+a.Downloads, 1);
    EXPECT_EQ(+a.DownloadKB, 29);
    EXPECT_EQ(+a.Uploads, 0);
    EXPECT_EQ(a.HomePhone.str(), "555 0101");
    EXPECT_EQ(+b.TimesCalled, 1);
    EXPECT_EQ(+b.MsgsWritten, 1);
    EXPECT_EQ(+b.MsgsRead, 2);
    EXPECT_EQ(+b.Downloads, 1);
    EXPECT_EQ(+b.DownloadKB, 19);
    EXPECT_EQ(+b.Uploads, 1);
    EXPECT_EQ(+b.UploadKB, 29);
    EXPECT_EQ(+b.ScreenLines, 30);

    // The files: the sysop's taken once, Bob's described, his name on it, taken once.
    EXPECT_EQ(+StoredEntry("WELCOME.TXT").DownloadCount, 1);
    const DirEntry up = StoredEntry("BOBTOOL.ZIP");
    EXPECT_EQ(up.Desc1.str(), "Bob's handy tool");
    EXPECT_EQ(+up.Uploader, +b.RecNo);
    EXPECT_EQ(+up.DownloadCount, 1);
    EXPECT_TRUE(SameFile((bobDir / "bobtool.zip").string(), (root / "UPLOADS/BOBTOOL.ZIP").string()));
}

}  // namespace
}  // namespace e2e
