// The board's scripts in real calls: every hook of a call runs at its moment (each test
// hook writes its name to one output file), the shipped greeting, questionnaire and
// NEWS word work on a board made by the node program, and a caller's word runs the
// general menu-word script.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/board_calls_fixture.h"

namespace e2e {
namespace {

class HookScripts : public BoardCalls {
protected:
    // A hook that appends its name and the caller's name to HOOKS.TXT in the board root.
    void Hook(const std::string& name) {
        std::ofstream(root / "SCRIPTS" / name, std::ios::binary)
            << "@file HOOKS.TXT\r\n@writeln " << name << " [&un]\r\n";
    }
};

TEST_F(HookScripts, EveryHookRunsAtItsMomentAndTheShippedScriptsWork) {
    ASSERT_TRUE(fs::exists(root / "SCRIPTS/A!LOGIN.E"));  // shipped and copied by /INIT
    for (const char* h : {"B!LOGIN", "A!DNYUSR.E", "B!REG.E", "I!LOGIN.E", "G-HELLO.E", "B!BYE.E"}) Hook(h);
    std::ofstream(root / "MAIN/DENYUSER.LST") << "Bad*\r\n";
    ASSERT_TRUE(StartNode(1));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Ann Example", "Sesame");
        ASSERT_TRUE(c.WaitFor("Welcome back, Ann!  Your figures, on node 1:")) << c.Transcript();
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

}  // namespace
}  // namespace e2e
