// The sysop at the console of a telnet node while a caller is on: the node's console
// is a pseudo-terminal that the test reads as the sysop's screen and types into.
// The hot keys change the caller's minutes and paint the information lines over the
// top four rows without the caller seeing them; Alt-C opens the chat both ways, and so
// does a key that answers a caller's page.  A door opened in a local session runs on
// the console.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "common/user_records.h"
#include "platform/pseudo_terminal.h"
#include "platform/screen_image.h"
#include "support/board_calls_fixture.h"
#include "support/child_program.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

constexpr std::uint8_t BlackOnWhite = 0x70;

class SysopConsole : public BoardCalls {
protected:
    plat::PseudoTerminal pty;
    plat::ScreenImage screen;  // what the sysop's terminal shows
    std::string drawn;         // every byte the node wrote to its console

    // Node n answers telnet callers, its console on the pseudo-terminal.
    bool StartConsoleNode(int n) {
        if (!pty.Open(false)) return false;
        ConfigureNode(n);
        auto p = std::make_unique<ChildProgram>();
        const std::string slave = pty.SlavePath();
        if (!p->Start({"/bin/sh", "-c",
                       "cd '" + root.string() + "' && LC_ALL=C exec ./TARN-HUB " + std::to_string(n) + " <" + slave +
                           " >" + slave + " 2>>node" + std::to_string(n) + ".out"}))
            return false;
        nodes.push_back(std::move(p));
        return WaitForStatus(n, 2, 8000);
    }

    // Reads the console for ms milliseconds (the node must never wait on a full terminal).
    void Pump(std::uint32_t ms) {
        const std::string got = pty.ReadFor(ms);
        drawn += got;
        screen.Write(got);
    }
    // Reads the console until it has been quiet for a moment.
    void Settle() {
        for (int i = 0; i < 40; ++i) {
            const std::size_t before = drawn.size();
            Pump(150);
            if (drawn.size() == before) return;
        }
    }
    bool WaitConsole(const std::string& text, std::size_t from = 0, std::uint32_t ms = 5000) {
        for (std::uint32_t waited = 0; waited < ms; waited += 50) {
            if (drawn.find(text, from) != std::string::npos) return true;
            Pump(50);
        }
        return drawn.find(text, from) != std::string::npos;
    }
    void SysopTypes(const std::string& keys) { ASSERT_TRUE(pty.Write(keys)); }

    // The minutes left shown in the user information after a hot key: "Time:" left "/" daily.
    int ShownMinutes(const std::string& hotKey) {
        const std::size_t mark = drawn.size();
        SysopTypes(hotKey);
        EXPECT_TRUE(WaitConsole("Read:", mark)) << Shown();
        Settle();
        const std::string row = screen.RowText(0);
        const std::size_t at = row.find("Time:");
        if (at == std::string::npos) return -1;
        return std::stoi(row.substr(at + 5));
    }

    static std::string WithoutColour(std::string text) {
        for (std::size_t at; (at = text.find("\x1B[")) != std::string::npos;)
            text.erase(at, text.find('m', at) - at + 1);
        return text;
    }

    std::string Shown() const {
        std::string rows;
        for (int r = 0; r < plat::ScreenImage::Rows; ++r) rows += screen.RowText(r) + "|\n";
        return rows;
    }

    // A new caller registers and waits at the main menu.
    void CallerAtMainMenu(TestCaller& c, const std::string& name) {
        ASSERT_TRUE(c.Connect(port)) << c.Transcript();
        Register(c, name, "pw");
        ASSERT_TRUE(c.WaitFor(MainPrompt, 8000)) << c.Transcript();
        Settle();
    }

    LocalUsr StoredUser(const std::string& name) {
        std::ifstream users(root / "MAIN/LOCALUSR.REG", std::ios::binary);
        LocalUsr u{};
        while (users.read(reinterpret_cast<char*>(&u), sizeof u))
            if (u.Name.view() == name) return u;
        ADD_FAILURE() << name << " is not in the user register";
        return LocalUsr{};
    }
};

// Alt-P gives the caller five minutes more and Alt-O takes five away; the user
// information shows the minutes after each key, and the caller keeps them at logoff.
TEST_F(SysopConsole, AltPAndAltOChangeTheCallersMinutes) {
    ASSERT_TRUE(StartConsoleNode(1));
    TestCaller c;
    CallerAtMainMenu(c, "Ann Example");
    const std::size_t callerMark = c.Screen().size();

    const int start = ShownMinutes("\x1Bi");
    ASSERT_GT(start, 0) << Shown();
    EXPECT_NE(screen.RowText(0).find("/" + std::to_string(start) + " "), std::string::npos) << Shown();
    const int more = ShownMinutes("\x1Bp");
    const int evenMore = ShownMinutes("\x1Bp");
    const int less = ShownMinutes("\x1Bo");
    // A minute of the call may pass between two looks.
    EXPECT_TRUE(more - start == 5 || more - start == 4) << start << " " << more;
    EXPECT_TRUE(evenMore - more == 5 || evenMore - more == 4) << more << " " << evenMore;
    EXPECT_TRUE(evenMore - less == 5 || evenMore - less == 6) << evenMore << " " << less;

    // The caller saw nothing of it and still types at the same prompt.
    c.Pump(200);
    EXPECT_EQ(c.Screen().substr(callerMark).find("Time:"), std::string::npos) << c.Transcript();
    c.TypeLine("G Y");
    ASSERT_TRUE(c.WaitClosed(8000)) << c.Transcript();
    const LocalUsr u = StoredUser("Ann Example");
    EXPECT_GE(+u.MinutesLeft, u.DailyMinutes + 4);
    EXPECT_LE(+u.MinutesLeft, u.DailyMinutes + 5);
}

// Alt-I paints four black-on-white rows of exactly 80 characters over the top of the
// console; the rest of the screen, the cursor and the colour are as they were.  Alt-H
// and Alt-S paint the hot-key help and the last callers the same way.
TEST_F(SysopConsole, InformationLinesLeaveTheRestOfTheScreenAsItWas) {
    ASSERT_TRUE(StartConsoleNode(1));
    TestCaller c;
    CallerAtMainMenu(c, "Ann Example");

    const plat::ScreenImage before = screen;
    struct Display {
        const char* Key;
        const char* Row1Start;
        const char* Row4Start;
    };
    for (const Display d : {Display{"\x1Bi", "User:Ann Example", "From:Springfield  Sysp:Available    Last:"},
                            Display{"\x1Bh", "Alt+A - Toggle SysOp Availability", "Alt+I - Show user info    "},
                            Display{"\x1B[1;2P", "Alt+A - Toggle SysOp Availability", "Alt+I - Show user info "},
                            Display{"\x1Bs", "                              ", "                              "}}) {
        const std::size_t mark = drawn.size();
        SysopTypes(d.Key);
        ASSERT_TRUE(WaitConsole("\x1B[0;30;47m", mark)) << d.Key << "\n" << Shown();
        Settle();
        EXPECT_EQ(screen.RowText(0).rfind(d.Row1Start, 0), 0u) << Shown();
        EXPECT_EQ(screen.RowText(3).rfind(d.Row4Start, 0), 0u) << Shown();
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < plat::ScreenImage::Columns; ++col)
                ASSERT_EQ(screen.At(col, row).Attr, BlackOnWhite) << d.Key << " row " << row << " col " << col;
        for (int row = 4; row < plat::ScreenImage::Rows; ++row)
            EXPECT_EQ(screen.RowText(row), before.RowText(row)) << d.Key << " row " << row;
        EXPECT_EQ(screen.CursorX(), before.CursorX()) << d.Key;
        EXPECT_EQ(screen.CursorY(), before.CursorY()) << d.Key;
        EXPECT_EQ(screen.Attr(), before.Attr()) << d.Key;
    }

    // Alt-A: the sysop is shown unavailable, and available again.
    SysopTypes("\x1B" "a");
    ASSERT_TRUE(WaitConsole("Unavailable  Last:")) << Shown();
    const std::size_t mark = drawn.size();
    SysopTypes("\x1B" "a");
    ASSERT_TRUE(WaitConsole("Sysp:Available    Last:", mark)) << Shown();

    // The caller goes on as if nothing happened.
    c.TypeLine("?");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("User:"), std::string::npos) << c.Transcript();
    EXPECT_EQ(c.Screen().find("Alt+"), std::string::npos) << c.Transcript();
}

// The sysop opens the chat with Alt-C: both type, each in his own colour, F2 sends
// the prepared farewell, Alt-C ends it and the caller is back at his prompt; the chat
// log holds the lines.
TEST_F(SysopConsole, ChatBothWaysWithItsLog) {
    ASSERT_TRUE(StartConsoleNode(1));
    TestCaller c;
    CallerAtMainMenu(c, "Ann Example");

    SysopTypes("\x1B" "c");
    ASSERT_TRUE(c.WaitFor("You are now chatting with the sysop.")) << c.Transcript();
    ASSERT_TRUE(WaitConsole("Chat started: Alt-C ends it.")) << Shown();
    SysopTypes("Hello Ann\r");
    ASSERT_TRUE(c.WaitFor("\x1B[36mHello Ann\r\n")) << c.Transcript();
    ASSERT_TRUE(WaitConsole("Hello Ann\r\n")) << Shown();
    const std::size_t callerMark = c.Screen().size();
    const std::size_t consoleMark = drawn.size();
    c.Type("Hi sysopp");
    c.Type("\x7F");  // the usual Backspace of a telnet client
    c.Type("!\r");
    ASSERT_TRUE(c.WaitFor("!\r\n")) << c.Transcript();
    // The caller's colour comes with his first key; a key that arrives while the node
    // is still ending the sysop's line waits as typed-ahead and gets it with the next.
    const std::string echo = c.Screen().substr(callerMark);
    EXPECT_NE(echo.find("\x1B[33m"), std::string::npos) << c.Transcript();
    EXPECT_EQ(WithoutColour(echo), "Hi sysopp\b \b!\r\n") << c.Transcript();
    ASSERT_TRUE(WaitConsole("!\r\n", consoleMark)) << Shown();
    EXPECT_EQ(WithoutColour(drawn.substr(consoleMark)), "Hi sysopp\b \b!\r\n") << Shown();
    const std::size_t mark = drawn.size();
    SysopTypes("\x1BOQ");  // F2
    ASSERT_TRUE(c.WaitFor("\r\nThank you for calling, have a nice day!\r\n")) << c.Transcript();
    SysopTypes("\x1B" "c");
    ASSERT_TRUE(c.WaitFor("Chat ended. Back to the board!")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    EXPECT_TRUE(WaitConsole("Chat ended. Back to the board!", mark)) << Shown();
    // The sysop's own line about the keys stays on his console.
    EXPECT_EQ(c.Screen().find("Chat started"), std::string::npos) << c.Transcript();

    const std::string firstChat = ReadFile((root / "MAIN/CHAT.LOG").string());
    EXPECT_EQ(firstChat,
              "Hello Ann\r\nHi sysop!\r\n\r\n\r\nThank you for calling, have a nice day!\r\n\r\n");

    // The board goes on: a second chat appends to the same log.
    SysopTypes("\x1B" "c");
    ASSERT_TRUE(c.WaitFor("You are now chatting with the sysop.\r\n")) << c.Transcript();
    const std::size_t byeMark = c.Screen().size();
    c.Type("bye\r");
    ASSERT_TRUE(c.WaitFor("e\r\n")) << c.Transcript();
    EXPECT_EQ(WithoutColour(c.Screen().substr(byeMark)), "bye\r\n") << c.Transcript();
    SysopTypes("\x1B" "c");
    ASSERT_TRUE(c.WaitFor("Chat ended. Back to the board!")) << c.Transcript();
    EXPECT_EQ(ReadFile((root / "MAIN/CHAT.LOG").string()).substr(firstChat.size()), "bye\r\n");
    HangUp(c);
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
}

// A caller pages the sysop; the console tells the sysop, whose key answers the page
// with the chat at once (the key itself is not chat text).
TEST_F(SysopConsole, AKeyAtTheConsoleAnswersThePageWithTheChat) {
    ASSERT_TRUE(StartConsoleNode(1));
    TestCaller c;
    CallerAtMainMenu(c, "Ann Example");
    c.TypeLine("chat page");
    ASSERT_TRUE(c.WaitFor("Paging the sysop... \a.")) << c.Transcript();
    ASSERT_TRUE(WaitConsole("A caller is paging you!")) << Shown();
    const std::size_t mark = c.Screen().size();
    SysopTypes("x");
    ASSERT_TRUE(c.WaitFor("You are now chatting with the sysop.")) << c.Transcript();
    SysopTypes("Hello\r");
    ASSERT_TRUE(c.WaitFor("ello\r\n")) << c.Transcript();
    EXPECT_EQ(WithoutColour(c.Screen().substr(mark)).find('x'), std::string::npos) << c.Transcript();
    SysopTypes("\x1B" "c");
    ASSERT_TRUE(c.WaitFor("Chat ended. Back to the board!")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Chat (? for menu): ")) << c.Transcript();
    EXPECT_EQ(c.Screen().find("does not answer"), std::string::npos) << c.Transcript();
    EXPECT_TRUE(WaitForFileText(Log(1), "Chatting with SysOp"));
    c.TypeLine("G Y");
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
}

// A caller who hangs up during the chat ends it; the node takes the next caller, Alt-S
// shows the one who left among the last callers, and Alt-C opens a new chat.
TEST_F(SysopConsole, CarrierLossEndsTheChat) {
    ASSERT_TRUE(StartConsoleNode(1));
    {
        TestCaller c;
        CallerAtMainMenu(c, "Ann Example");
        SysopTypes("\x1B" "c");
        ASSERT_TRUE(c.WaitFor("You are now chatting with the sysop.")) << c.Transcript();
        c.Type("gone\r");
        ASSERT_TRUE(c.WaitFor("ne\r\n")) << c.Transcript();
        c.Hangup();
    }
    ASSERT_TRUE(WaitConsole("Waiting for caller", drawn.size(), 15000)) << Shown();
    ASSERT_TRUE(WaitForStatus(1, 2, 8000));
    Settle();
    TestCaller d;
    CallerAtMainMenu(d, "Bob Second");
    // The last callers: Ann, who hung up, is the newest.
    const std::size_t mark = drawn.size();
    SysopTypes("\x1Bs");
    ASSERT_TRUE(WaitConsole("\x1B[0;30;47m", mark)) << Shown();
    Settle();
    EXPECT_EQ(screen.RowText(0).rfind("Ann Example                    Springfield  ", 0), 0u) << Shown();
    SysopTypes("\x1B" "c");
    ASSERT_TRUE(d.WaitFor("You are now chatting with the sysop.")) << d.Transcript();
    SysopTypes("\x1B" "c");
    ASSERT_TRUE(d.WaitFor("Chat ended. Back to the board!")) << d.Transcript();
    EXPECT_EQ(ReadFile((root / "MAIN/CHAT.LOG").string()).rfind("gone\r\n", 0), 0u);
}

// The sysop logs in at the console (Enter at the waiting screen), registers and opens
// a door: it runs on the console's own terminal, and the drop file names no port.
TEST_F(SysopConsole, ADoorOpenedInALocalSessionRunsOnTheConsole) {
    std::ofstream(root / "DOOR.CMD", std::ios::binary | std::ios::trunc)
        << "[ -t 0 ] && echo '[door on a terminal]'\n"
           "echo \"[$(head -n 1 \"$7/DOOR.SYS\" | tr -d '\\r')]\"\n"
           "printf '[door asks] '\nread line\necho \"[door heard $line]\"\n";
    ASSERT_TRUE(StartConsoleNode(1));
    Settle();
    SysopTypes("\r");
    // Each text in turn on the console, and what the sysop types then.
    const std::pair<const char*, const char*> steps[] = {
        {"full name?", "Sam Sysop\r"}, {"register? (Y/N)", "Y"}, {"Which language? ", "\r"},
        {"Choose a password: ", "pw\r"}, {"once more: ", "pw\r"}, {"City: ", "Oslo\r"},
        {"Address: ", "1\r"}, {"Post code and town: ", "1\r"}, {"Home phone: ", "1\r"},
        {"Work phone: ", "1\r"}, {"How did you find us? ", "x\r"}, {"What brings you here? ", "x\r"},
        {"yourself (Y/N)? ", "N\r"}, {"Password: ", "pw\r"}, {"Main (? menu, G bye): ", "area main\r"},
        {"Main Board", ""}, {"Main (? menu, G bye): ", "open hi\r"}, {"[door on a terminal]\r\n[COM0:]\r\n", ""},
        {"[door asks] ", "hello\r"}, {"[door heard hello]", ""}, {"Main (? menu, G bye): ", "G Y\r"}};
    std::size_t at = 0;
    for (const auto& [text, keys] : steps) {
        ASSERT_TRUE(WaitConsole(text, at, 8000)) << text << "\n" << Shown();
        at = drawn.find(text, at) + std::string(text).size();
        if (*keys) SysopTypes(keys);
    }
    EXPECT_TRUE(WaitForFileText(Log(1), "Opened door HI in MAIN"));
}

// The sysop changes the main configuration with tarn-cfg while the node is up, then
// takes the node down with Esc: the change stays in LUMA.CFG.
TEST_F(SysopConsole, AConfigurationSetWhileTheNodeIsUpOutlivesItsTakeDown) {
    ASSERT_TRUE(StartConsoleNode(1));
    const std::string cfg = "'" + (fs::path(BINARY_DIR) / "tarn-cfg").string() + "' --board '" + root.string() + "' ";
    ASSERT_EQ(std::system((cfg + "main set 'Location=Set While Up' >/dev/null").c_str()), 0);
    SysopTypes("\x1B");
    ASSERT_TRUE(WaitForFileText(Log(1), "system down!", 8000)) << Shown();
    nodes.back()->Stop();
    MainCfg after{};
    std::ifstream(root / "MAIN/LUMA.CFG", std::ios::binary).read(reinterpret_cast<char*>(&after), sizeof after);
    EXPECT_EQ(after.Location.str(), "Set While Up");
}

}  // namespace
}  // namespace e2e
