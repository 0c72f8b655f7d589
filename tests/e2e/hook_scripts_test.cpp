// The board's scripts in real calls: every hook of a call runs at its moment (each test
// hook writes its name to one output file), those around a download and an upload
// too; the shipped greeting, questionnaire and NEWS word work on a board made by the
// node program; a caller's word runs the general menu-word script; a script sends and
// receives files with real lrzsz at the caller; a caller's answers never become
// script commands.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/file_area_fixture.h"

namespace e2e {
namespace {

class HookScripts : public FileAreaBoard {
protected:
    // A hook that appends its name and the caller's name to HOOKS.TXT in the board root.
    void Hook(const std::string& name) {
        std::ofstream(root / "SCRIPTS" / name, std::ios::binary)
            << "@file HOOKS.TXT\r\n@writeln " << name << " [&un]\r\n";
    }
    std::string Hooks() const { return ReadFile((root / "HOOKS.TXT").string()); }
};

// The node's words right after a ZModem download may reach the caller's rz with the
// session's last bytes and never show, so the tests below learn from a file that the
// node has gone on, and type their next command ahead.

TEST_F(HookScripts, EveryHookRunsAtItsMomentAndTheShippedScriptsWork) {
    ASSERT_TRUE(fs::exists(root / "SCRIPTS/A!LOGIN.E"));  // shipped and copied by /INIT
    for (const char* h : {"B!LOGIN", "A!DNYUSR.E", "B!REG.E", "I!LOGIN.E", "G-HELLO.E", "B!BYE.E"}) Hook(h);
    std::ofstream(root / "MAIN/DENYUSER.LST") << "Bad*\r\n";
    ASSERT_TRUE(StartNode(1));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Ann Example", "Sesame");
        ASSERT_TRUE(c.WaitFor("Welcome, Ann!  Your figures, on node 1:")) << c.Transcript();
        ASSERT_TRUE(c.WaitFor("Messages       : 0 read, 0 written")) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
        c.TypeLine("news");
        ASSERT_TRUE(c.WaitFor("News of the board")) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
        c.TypeLine("hello");
        HangUp(c);
        EXPECT_TRUE(c.WaitClosed(8000));
    }
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Ann Example"));
    {
        TestCaller d;
        ASSERT_TRUE(d.Connect(port, 8000));
        Enter(d);
        d.TypeLine("Bad Guy");
        EXPECT_TRUE(d.WaitClosed(8000));
    }
    ASSERT_TRUE(WaitForFileText((root / "HOOKS.TXT").string(), "A!DNYUSR.E"));
    EXPECT_EQ(ReadFile((root / "HOOKS.TXT").string()),
              "B!LOGIN []\r\n"
              "B!REG.E [Ann Example]\r\n"
              "I!LOGIN.E [Ann Example]\r\n"
              "G-HELLO.E [Ann Example]\r\n"
              "B!BYE.E [Ann Example]\r\n"
              "B!LOGIN []\r\n"
              "A!DNYUSR.E [Bad Guy]\r\n");
    const std::string answers = ReadFile((root / "MAIN/NEWUSERS.TXT").string());
    EXPECT_NE(answers.find("---- Ann Example, Springfield"), std::string::npos) << answers;
    EXPECT_NE(answers.find("Found us : A friend\r\nHere for : The files\r\nSysop    : runs no board\r\n"),
              std::string::npos)
        << answers;
}

// The hooks of a download run before the transfer is announced and after it; those of
// an upload before its announcement and after the received files are entered.
TEST_F(HookScripts, DownloadAndUploadHooksRunAroundTheirTransfers) {
    for (const char* h : {"B!DOWN.E", "A!DOWN.E", "B!UP.E", "A!UP.E"}) Hook(h);
    ASSERT_TRUE(WriteRandomFile(AtCaller("HOOKED.TXT"), 3000, 61));
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Hank Hooks", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("F");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    EXPECT_EQ(Hooks(), "");

    c.TypeLine("D ONE.BIN");
    ASSERT_TRUE(c.WaitFor(SelectPrompt)) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Start your ZModem-download now.")) << c.Transcript();
    EXPECT_EQ(Hooks(), "B!DOWN.E [Hank Hooks]\r\n");
    EXPECT_EQ(c.RunLocal({"rz", "-q", "-y"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(WaitForFileText((root / "HOOKS.TXT").string(), "A!DOWN.E", 30000)) << Hooks();
    EXPECT_EQ(Hooks(), "B!DOWN.E [Hank Hooks]\r\nA!DOWN.E [Hank Hooks]\r\n");
    EXPECT_TRUE(SameFile(OnBoard("ONE.BIN"), AtCaller("ONE.BIN")));

    c.TypeLine("Up");
    ASSERT_TRUE(c.WaitFor("Start your upload with ZModem.")) << c.Transcript();
    EXPECT_EQ(Hooks(), "B!DOWN.E [Hank Hooks]\r\nA!DOWN.E [Hank Hooks]\r\nB!UP.E [Hank Hooks]\r\n");
    EXPECT_EQ(c.RunLocal({"sz", "-q", "HOOKED.TXT"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("HOOKED.TXT")) << c.Transcript();
    c.TypeLine("With hooks");
    ASSERT_TRUE(c.WaitFor("Description, line 2: ")) << c.Transcript();
    EXPECT_EQ(Hooks(), "B!DOWN.E [Hank Hooks]\r\nA!DOWN.E [Hank Hooks]\r\nB!UP.E [Hank Hooks]\r\n");
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    EXPECT_EQ(Hooks(),
              "B!DOWN.E [Hank Hooks]\r\nA!DOWN.E [Hank Hooks]\r\nB!UP.E [Hank Hooks]\r\nA!UP.E [Hank Hooks]\r\n");
    EXPECT_EQ(StoredEntry("HOOKED.TXT").Desc1.str(), "With hooks");
}

// A menu word's script sends a file of the board to the caller ("@send") and takes one
// from him ("@receive") with the caller's protocol and real lrzsz on his side; what it
// receives waits in the node's transfer directory and enters no file area.  The
// caller's answers to a script's questions are text: answers that read like script
// commands are shown as they are, and neither show a file nor delete one.
TEST_F(HookScripts, ScriptSendsReceivesAndAsksTheCaller) {
    std::ofstream(root / "SCRIPTS/G-GETONE.E", std::ios::binary)
        << "Here it comes.\r\n@send " << OnBoard("ONE.BIN") << "\r\n@file SCRIPT.TXT\r\n@writeln sent\r\n";
    std::ofstream(root / "SCRIPTS/G-PUTONE.E", std::ios::binary)
        << "Send it now.\r\n@receive any\r\n@file SCRIPT.TXT\r\n@writeln received\r\n";
    std::ofstream(root / "SCRIPTS/G-ASK.E", std::ios::binary)
        << "@input 1 Your wish?\r\n&1\r\n@input 2 And another?\r\n&2\r\nWishes noted.\r\n";
    ASSERT_TRUE(WriteRandomFile(AtCaller("SCRIPT.BIN"), 20000, 71));
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Sam Script", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();

    c.TypeLine("getone");
    ASSERT_TRUE(c.WaitFor("Here it comes.")) << c.Transcript();
    EXPECT_EQ(c.RunLocal({"rz", "-q", "-y"}, callerDir.string(), 30000), 0) << c.Transcript();
    // The script goes on after the transfer.
    ASSERT_TRUE(WaitForFileText((root / "SCRIPT.TXT").string(), "sent\r\n", 30000));
    EXPECT_TRUE(SameFile(OnBoard("ONE.BIN"), AtCaller("ONE.BIN")));

    c.TypeLine("putone");
    ASSERT_TRUE(c.WaitFor("Send it now.")) << c.Transcript();
    EXPECT_EQ(c.RunLocal({"sz", "-q", "SCRIPT.BIN"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(WaitForFileText((root / "SCRIPT.TXT").string(), "received\r\n", 30000));
    EXPECT_TRUE(SameFile(AtCaller("SCRIPT.BIN"), (root / "TEMP.001/SCRIPT.BIN").string()));
    EXPECT_FALSE(fs::exists(root / "UPLOADS/SCRIPT.BIN"));
    EXPECT_EQ(StoredEntry("SCRIPT.BIN").FileName.str(), "");

    c.TypeLine("ask");
    ASSERT_TRUE(c.WaitFor("Your wish? ")) << c.Transcript();
    c.TypeLine("@show /etc/passwd");
    ASSERT_TRUE(c.WaitFor("And another? ")) << c.Transcript();
    c.TypeLine("@delfile SCRIPTS/G-ASK.E");
    ASSERT_TRUE(c.WaitFor("Wishes noted.")) << c.Transcript();
    EXPECT_EQ(c.Transcript().find("root:"), std::string::npos) << c.Transcript();
    EXPECT_TRUE(fs::exists(root / "SCRIPTS/G-ASK.E"));
}

}  // namespace
}  // namespace e2e
