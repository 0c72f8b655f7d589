// Callers in the menus of a telnet node: every menu and its screen, command lines
// typed ahead across menus, unknown words, the menus a caller may not enter, goodbye
// with a new login, and the notices other nodes send while a caller sits at a prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/config_records.h"
#include "common/message_records.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/global/system_messages.h"
#include "support/board_calls_fixture.h"
#include "support/child_process.h"
#include "support/child_program.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

struct MenuStop {
    const char* Word;    // typed at the prompt before
    const char* Screen;  // what its screen file holds
    const char* Prompt;  // the menu's prompt for a new caller
    const char* File;    // the screen file
};

const MenuStop Walk[] = {
    {"R", "[the read menu]", "Read (Enter=next, ?): ", "READMENU.E"},
    {"Files", "[the file menu]", "Files (? for menu): ", "FILEMENU.E"},
    {"b", "[the bulletin menu]", "Bulletins (? menu): ", "BULLMENU.E"},
    {"CH", "[the chat menu]", "Chat (? for menu): ", "CHATMENU.E"},
    {"Syso", "[the sysop menu]", "Sysop (? for menu): ", "SYSPMENU.E"},
    {"u", "[the utility menu]", "Utility (? for menu): ", "UTILMENU.E"},
    {"Main", "[the main menu]", "Main (? menu, G bye): ", "MAINMENU.E"},
};

class MenuWalk : public BoardCalls {
protected:
    void SetUp() override {
        BoardCalls::SetUp();
        // Screens of their own, so that what the caller sees tells which one was shown.
        for (const MenuStop& m : Walk) std::ofstream(root / "MENUS" / m.File, std::ios::binary) << m.Screen << "\r\n";
    }

    void ChangeMainCfg(const std::function<void(MainCfg&)>& change) {
        MainCfg cfg{};
        std::fstream f(root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        change(cfg);
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }

    // What the caller was shown from mark on.
    static std::string Since(const TestCaller& c, std::size_t mark) { return c.Screen().substr(mark); }

    // The sysop (named so before the node starts) registers and leaves the sysop log
    // as it is.
    void RegisterSysop(TestCaller& c) {
        Register(c, "Sam Sysop", "pw");
        ASSERT_TRUE(c.WaitFor("Empty the sysop log now? ")) << c.Transcript();
        c.Type("N\r");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    }
};

TEST_F(MenuWalk, SysopWalksEveryMenuWithItsScreenAndTypesAheadAcrossMenus) {
    ChangeMainCfg([](MainCfg& cfg) { cfg.SysOpName = "Sam Sysop"; });
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    RegisterSysop(c);
    c.TypeLine("?");
    ASSERT_TRUE(c.WaitFor("[the main menu]")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    for (const MenuStop& m : Walk) {
        c.TypeLine(m.Word);
        ASSERT_TRUE(c.WaitFor(m.Prompt)) << m.Word << c.Transcript();
        c.TypeLine("?");
        ASSERT_TRUE(c.WaitFor(m.Screen)) << m.Word << c.Transcript();
        ASSERT_TRUE(c.WaitFor(m.Prompt)) << m.Word << c.Transcript();
    }

    // One line through three menus: no prompt until the line is used up.
    std::size_t mark = c.Screen().size();
    c.TypeLine("r ? f ? c ? m");
    ASSERT_TRUE(c.WaitFor("[the read menu]")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("[the file menu]")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("[the chat menu]")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    for (const char* prompt : {"Read (", "Files (", "Chat ("})
        EXPECT_EQ(Since(c, mark).find(prompt), std::string::npos) << prompt << c.Transcript();

    // An unknown word drops the rest of the line.
    mark = c.Screen().size();
    c.TypeLine("xyzzy ?");
    ASSERT_TRUE(c.WaitFor("Sorry, I do not know that command.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    EXPECT_EQ(Since(c, mark).find("[the main menu]"), std::string::npos) << c.Transcript();

    c.TypeLine("sys");
    ASSERT_TRUE(c.WaitFor("Tarn Hub Utility Board (LUMA/2)")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("System version: Tarn HUB/2")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(".DLL versions : ")) << c.Transcript();
    c.TypeLine("syso info");
    ASSERT_TRUE(c.WaitFor("OS:          Linux ")) << c.Transcript();
    c.TypeLine("main");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();

    // Goodbye, and a new login on the same line.
    c.TypeLine("G");
    ASSERT_TRUE(c.WaitFor("Do you really want to log off?")) << c.Transcript();
    c.Type("R");
    ASSERT_TRUE(c.WaitFor("full name?")) << c.Transcript();
    c.TypeLine("Sam Sysop");
    ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
    c.TypeLine("pw");
    ASSERT_TRUE(c.WaitFor("Empty the sysop log now? ")) << c.Transcript();
    c.Type("N\r");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("goodbye yes");
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("System text #"), std::string::npos) << c.Transcript();
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Sam Sysop", 8000, 2));
    EXPECT_EQ(CountText(ReadFile(Log(1)), "Login: Sam Sysop"), 2);
}

TEST_F(MenuWalk, ACallerIsKeptOutOfTheSysopMenuAndEnterLeadsToTheReadMenu) {
    // The area a new caller starts in (record 0, MAIN) without its shipped bulletins.
    for (const auto& e : fs::directory_iterator(root / "BULLETS"))
        if (e.path().filename().string().rfind("MAIN", 0) == 0) fs::remove(e.path());
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Ann Example", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    // Refused, the caller stays where he was and the line goes on.
    c.TypeLine("Sysop ?");
    ASSERT_TRUE(c.WaitFor("Sorry, only the sysop may do that.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("[the main menu]")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    // Before the area has bulletins, their list says so.
    c.TypeLine("b l m");
    ASSERT_TRUE(c.WaitFor("There are no bulletins in this area.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    // The bulletins of the area (MAIN's code): one by number, the list, and the log line;
    // a number with no bulletin is not logged as read.
    fs::create_directories(root / "BULLETS");
    std::ofstream(root / "BULLETS/MAIN0007.E", std::ios::binary) << "[bulletin seven]\r\n";
    std::ofstream(root / "BULLETS/MAINLIST", std::ios::binary) << "[the bulletin list]\r\n";
    c.TypeLine("b 8 7 l m");
    ASSERT_TRUE(c.WaitFor("[bulletin seven]")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("[the bulletin list]")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    EXPECT_TRUE(WaitForFileText(Log(1), "MAIN bulletin #7 read"));
    EXPECT_EQ(ReadFile(Log(1)).find("bulletin #8"), std::string::npos);
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("You are now in the read menu.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Read (Enter=next, ?): ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("There are no more messages to read here.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("There are no more new messages in any area.")) << c.Transcript();
    c.TypeLine("+");
    ASSERT_TRUE(c.WaitFor("That was the last message.")) << c.Transcript();
    c.TypeLine("G Y");
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("[the sysop menu]"), std::string::npos) << c.Transcript();
    EXPECT_TRUE(WaitForFileText((root / "MAIN/USAGELOG.SYS").string(), "Tried to enter SysOp menu: Ann Example"));
}

// "R + +" on one line: into the read menu and the next two messages, no prompt between.
TEST_F(MenuWalk, ReadWordAndTwoPlusesOnOneLineShowTheNextTwoMessages) {
    {
        // Three public messages in the area a new caller starts in (record 0, MAIN).
        std::ofstream mhd(root / "MAIN/AREA/AREAMAIN.MHD", std::ios::binary);
        std::ofstream mix(root / "MAIN/AREA/AREAMAIN.MIX", std::ios::binary);
        for (std::int32_t n = 1; n <= 3; ++n) {
            MsgHeader h{};
            h.FromUser = 0;
            h.ToUser = -1;
            h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
            h.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
            h.MsgNo = n;
            h.TextPos = -1;
            h.Subject = "Subject number " + std::to_string(n);
            h.RecNo = n - 1;
            mhd.write(reinterpret_cast<const char*>(&h), sizeof h);
            mix.write(reinterpret_cast<const char*>(&n), sizeof n);
        }
    }
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Ann Example", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    const std::size_t mark = c.Screen().size();
    c.TypeLine("r + +");
    ASSERT_TRUE(c.WaitFor("Subject number 1")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Subject number 2")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Read (Enter=next, ?): ")) << c.Transcript();
    EXPECT_EQ(CountText(Since(c, mark), "Read (Enter=next"), 1) << c.Transcript();
    EXPECT_EQ(Since(c, mark).find("Subject number 3"), std::string::npos) << c.Transcript();
    c.TypeLine("-");
    ASSERT_TRUE(c.WaitFor("Subject number 1")) << c.Transcript();
    c.TypeLine("3");
    ASSERT_TRUE(c.WaitFor("Subject number 3")) << c.Transcript();
    c.TypeLine("+");
    ASSERT_TRUE(c.WaitFor("That was the last message.")) << c.Transcript();
    c.TypeLine("G Y");
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
}

// A node that rewrote the main configuration tells the others; the caller's node reads
// it again: here a shorter inactivity time, which the caller at the prompt soon feels.
TEST_F(MenuWalk, AChangedConfigurationIsReadAgainByTheOtherNode) {
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Ann Example", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    ChangeMainCfg([](MainCfg& cfg) { cfg.InactivityTime = 2; });
    c.Pump(2500);  // the old time still holds
    EXPECT_EQ(c.Screen().find("Are you still there?"), std::string::npos) << c.Transcript();
    // Node 2 announces the change, as the node that saved it does.
    const std::string board = root.string();
    const int pid = testsupport::StartChild([&] {
        node::NodeNumber = 2;
        node::BuildPaths(board, "");
        node::MainCfg.ResponseTime = 10;
        node::SendSysMsg(NMSG_MAIN_CONFIG, "Main Config");
        return 0;
    });
    ASSERT_EQ(testsupport::WaitChild(pid), 0);
    ASSERT_TRUE(c.WaitFor("Are you still there?", 8000)) << c.Transcript();
    c.TypeLine("G Y");
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
}

}  // namespace
}  // namespace e2e
