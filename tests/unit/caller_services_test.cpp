// The user list of its three kinds, the time status and the sysop page without
// YELL.CMD, run through the menu interpreter on a recording line with the fake clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/name_key.h"
#include "node/commands/menu.h"
#include "node/control/node_state.h"
#include "node/files/caller_history.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/terminal/sysop_chat.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/program_run.h"
#include "support/terminal_fixture.h"

namespace {

::LocalUsr ListedUser(const std::string& name, const std::string& city) {
    ::LocalUsr u{};
    u.Name = name;
    u.City = city;
    u.Language = 'E';
    u.LastCall = LumaDateTime{1994, 10, 3, 21, 7};
    return u;
}

void WriteUsers(const testsupport::NodeBoard& board, std::vector<::LocalUsr> users) {
    std::ofstream reg(board.File("MAIN/LOCALUSR.REG"), std::ios::binary | std::ios::trunc);
    std::ofstream idx(board.File("MAIN/LOCALUSR.IDX"), std::ios::binary | std::ios::trunc);
    std::int32_t n = 0;
    for (::LocalUsr& u : users) {
        u.RecNo = n++;
        reg.write(reinterpret_cast<const char*>(&u), sizeof u);
        const std::uint16_t key = luma::NameKey(u.Name.str());
        idx.write(reinterpret_cast<const char*>(&key), sizeof key);
    }
}

void WriteNetUser(const testsupport::NodeBoard& board, const std::string& name, std::uint8_t a, std::uint8_t b,
                  std::uint16_t c) {
    ::NetUsr u{};
    u.Name = name;
    u.NetAddress[0] = a;
    u.NetAddress[1] = b;
    u.NetAddress[2] = static_cast<std::uint8_t>(c & 0xFF);
    u.NetAddress[3] = static_cast<std::uint8_t>(c >> 8);
    std::ofstream(board.File("MAIN/NETUSR.REG"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(&u), sizeof u);
    const std::uint16_t key = luma::NameKey(name);
    std::ofstream(board.File("MAIN/NETUSR.IDX"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(&key), sizeof key);
}

class CallerServices : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        std::vector<AreaCfg> areas = testsupport::StartAreas();
        areas[2].DoorCode = "0SUP";  // whose doors nobody below the sysop may open
        testsupport::WriteNodeAreas(board, areas);
        ::LocalUsr john = ListedUser("John Smith", "Springfield");
        john.LogonFlags = LOGON_SHOW_ADDRESS;
        john.Address = "1 Main Street";
        john.PostCode = "12345 Springfield";
        john.HomePhone = "555 1234";
        john.WorkPhone = "555 9876";
        ::LocalUsr gone = ListedUser("Johanna Gone", "Nowhere");
        gone.StatusFlags = USRSTAT_KILLED;
        ::LocalUsr jody = ListedUser("Jody Quiet", "Shelbyville");
        jody.Address = "2 Hidden Lane";
        // The author of network requests, which the board check adds, and a user who
        // has not called yet.
        ::LocalUsr request{};
        request.Name = "Znet Req";
        request.City = "zNet server";
        ::LocalUsr never = ListedUser("Jon Never", "Nowhere");
        never.LastCall = {};
        WriteUsers(board, {ListedUser("Ann Example", "Oslo"), john, gone, jody, request, never});
        WriteNetUser(board, "John Netter", 2, 3, 400);
        std::ofstream(board.File("MAIN/NODESTAT"), std::ios::binary);
    }

    // Runs line in menu menu as Ann (record 0) with keys typed at the prompts; expect
    // sees what the caller was shown.  before runs once the node is set up.
    bool Run(char menu, const std::string& line, const std::string& keys,
             const std::function<void(const std::string&)>& expect, const std::function<void()>& before = [] {}) {
        return testsupport::RunNode(board, 0, 1, [&] {
            node::CurrentUser = ListedUser("Ann Example", "Oslo");
            node::CurrentUser.TermFlags = TERM_ANSI | TERM_IBM_CHARS;
            node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
            ASSERT_TRUE(node::SelectAreaNo(3));
            Connect();
            cap.line->input = keys;
            FakeClockAt(12, 0);
            before();
            node::CurrentMenu = menu;
            node::CommandLine = line;
            EXPECT_FALSE(node::Menu(1));
            expect(cap.line->Output());
        });
    }

    std::string NodeLog() const { return testsupport::ReadWholeFile(board.File("MAIN/USAGELOG.001")); }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(CallerServices, TheUserListOfItsThreeKinds) {
    const std::string johnLine = "John Smith                     Springfield  21:07 3rd October 1994";
    struct Case {
        const char* Line;
        const char* Keys;
        std::function<void(const std::string&)> Expect;
    };
    const Case cases[] = {
        // Local users: the pattern is nice-cased; the killed user stays out; the
        // address lines only for a user who allows them.
        {"us l jo*", "", [&](const std::string& out) {
             EXPECT_TRUE(Has(out, "Name                           City         Last call")) << out;
             EXPECT_TRUE(Has(out, johnLine + "\r\n    1 Main Street                  555 1234\r\n"
                                             "    12345 Springfield              555 9876\r\n"))
                 << out;
             EXPECT_TRUE(Has(out, "Jody Quiet                     Shelbyville  21:07")) << out;
             EXPECT_FALSE(Has(out, "2 Hidden Lane")) << out;
             EXPECT_FALSE(Has(out, "Johanna")) << out;
             EXPECT_FALSE(Has(out, "Ann Example")) << out;
             EXPECT_TRUE(Has(out, "Jon Never                      Nowhere      \r\n")) << out;  // no date
         }},
        // The board's own request user is no caller.
        {"us l *", "", [](const std::string& out) {
             EXPECT_TRUE(Has(out, "Ann Example")) << out;
             EXPECT_FALSE(Has(out, "Znet")) << out;
             EXPECT_FALSE(Has(out, "0th")) << out;
         }},
        // A word that names no kind lists the local users; the pattern is then asked.
        {"us x", "ann*\r", [&](const std::string& out) {
             EXPECT_TRUE(Has(out, "Name pattern (Enter for all): ")) << out;
             EXPECT_TRUE(Has(out, "Ann Example                    Oslo         21:07")) << out;
             EXPECT_FALSE(Has(out, "John")) << out;
         }},
        // Network users: the name and the address of the user's board.
        {"us n j*", "", [](const std::string& out) {
             EXPECT_TRUE(Has(out, "John Netter                    @2.3.400")) << out;
             EXPECT_FALSE(Has(out, "John Smith")) << out;
         }},
        // The kind asked with a key; an empty pattern lists everybody.
        {"us", "n\r", [](const std::string& out) {
             EXPECT_TRUE(Has(out, "List which users? ")) << out;
             EXPECT_TRUE(Has(out, "John Netter")) << out;
         }},
        // Last callers, from an empty history.
        {"us c", "", [](const std::string& out) { EXPECT_TRUE(Has(out, "No users found.")) << out; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_TRUE(Run('M', c.Line, c.Keys, [&](const std::string& out) {
            c.Expect(out);
            EXPECT_TRUE(node::CommandLine.empty()) << node::CommandLine;
        }));
    }
}

TEST_F(CallerServices, TheLastCallersFromTheHistory) {
    EXPECT_TRUE(Run('M', "us c", "", [](const std::string& out) {
        // A call the history knows the day of shows it; the speed stays in its column.
        EXPECT_TRUE(Has(out, "\r\nBob Other                      Bergen       14:30 3rd October 1994     9600M\r\n"))
            << out;
        EXPECT_TRUE(Has(out, "\r\nCid Local                      Oslo         09:05  local\r\n")) << out;
        EXPECT_LT(out.find("Bob Other"), out.find("Cid Local")) << out;  // the newest first
    }, [&] {
        node::Buffers.History = std::make_unique<node::CallerHistory>();
        node::CreateHistory(*node::Buffers.History, board.File("MAIN/PREUSERS.LST"));
        NodeStat older{};
        older.UserName = "Cid Local";
        older.City = "Oslo";
        older.CallTime = 9 * 3600 + 5 * 60;
        node::AddCaller(*node::Buffers.History, older);
        NodeStat newer{};
        newer.UserName = "Bob Other";
        newer.City = "Bergen";
        newer.CallTime = 14 * 3600 + 30 * 60;
        newer.ConnectSpeed = 9600;
        newer.CallDate = LumaDate{1994, 10, 3};
        newer.ErrorCorrected = 1;
        node::AddCaller(*node::Buffers.History, newer);
    }));
}

// 60 minutes left at login and 75 minutes on line: 15 minutes overrun.
TEST_F(CallerServices, TheTimeStatusAfterSomeMinutesOnTheFakeClock) {
    EXPECT_TRUE(Run('M', "ti", "", [](const std::string& out) {
        EXPECT_TRUE(Has(out, "Your time per day: 90 minutes.\r\nTime left today  : -15 minutes.\r\n")) << out;
    }, [] {
        FakeClockAt(11, 15);
        node::LoginTime = 10 * 3600;
        node::CurrentUser.DailyMinutes = 90;
        node::CurrentUser.MinutesLeft = 60;
    }));
    EXPECT_TRUE(Run('M', "ti", "", [](const std::string& out) {
        EXPECT_TRUE(Has(out, "Time left today  : 53 minutes.")) << out;
    }, [] {
        FakeClockAt(10, 7);
        node::LoginTime = 10 * 3600;
        node::CurrentUser.MinutesLeft = 60;
    }));
}

// Without YELL.CMD the page rings for fifteen seconds: six dots, then they are
// erased, over and over; then text 692.  Nobody can page an absent sysop without the
// sysop right.
TEST_F(CallerServices, APageWithoutYellCmdRingsFifteenSecondsAndGivesUp) {
    EXPECT_TRUE(Run('C', "page", "", [&](const std::string& out) {
        EXPECT_TRUE(Has(out, "Paging the sysop... \a.\a.\a.\a.\a.\a.\b\b\b\b\b\b      \b\b\b\b\b\b\a.")) << out;
        EXPECT_TRUE(Has(out, "\r\nThe sysop does not answer. Please leave a comment instead.\r\n")) << out;
        std::size_t erased = 0;
        for (std::size_t at = out.find("\b\b\b\b\b\b      "); at != std::string::npos;
             at = out.find("\b\b\b\b\b\b      ", at + 1))
            ++erased;
        EXPECT_EQ(erased, 10u);  // 60 dots in 15 seconds of 250 ms each
        EXPECT_FALSE(node::ComFlagSet(node::BeepLocal));
        EXPECT_TRUE(node::ComFlagSet(node::BeepRemote));
        EXPECT_TRUE(Has(cap.Console(), "A caller is paging you! Press Alt-C to chat."));
    }, [] {
        FakeClockAt(12, 0);
        node::NodeCfg.SysOpAvailable = 1;
    }));
    EXPECT_TRUE(Has(NodeLog(), "Requested SysOp chat")) << NodeLog();

    EXPECT_TRUE(Run('C', "page", "", [](const std::string& out) {
        EXPECT_TRUE(Has(out, "Sorry, the sysop is not available right now.")) << out;
        EXPECT_FALSE(Has(out, "Paging")) << out;
    }, [] { node::NodeCfg.SysOpAvailable = 0; }));
}

// A key at the node's keyboard answers the page: the chat starts at once and the key
// is not part of it.
TEST_F(CallerServices, ALocalKeyAnswersThePageWithTheChat) {
    EXPECT_TRUE(Run('C', "page", "", [&](const std::string& out) {
        EXPECT_TRUE(Has(out, "Paging the sysop... \a.\r\nYou are now chatting with the sysop.")) << out;
        EXPECT_FALSE(Has(out, "does not answer")) << out;
        EXPECT_FALSE(node::ConKeyPressed());
    }, [&] {
        FakeClockAt(12, 0);
        node::NodeCfg.SysOpAvailable = 1;
        plat::ConsoleFeedInput("x");
        cap.line->carrierDropsAfter = "You are now chatting with the sysop.";  // the chat ends there
    }));
    EXPECT_TRUE(Has(NodeLog(), "Chatting with SysOp")) << NodeLog();
}

// The door right is the right of the area that owns the doors; an empty answer at the
// door question opens nothing.
TEST_F(CallerServices, NoDoorWithoutTheRightAndNoneForAnEmptyAnswer) {
    EXPECT_TRUE(Run('M', "open guess", "", [](const std::string& out) {
        EXPECT_TRUE(Has(out, "Sorry, you may not open the doors of this area.")) << out;
    }, [] { ASSERT_TRUE(node::SelectAreaNo(2)); }));
    EXPECT_TRUE(Run('M', "open", "\r", [](const std::string& out) {
        EXPECT_TRUE(Has(out, "Which door (Enter to quit)? ")) << out;
    }));
    EXPECT_FALSE(Has(NodeLog(), "Opened door")) << NodeLog();
}

// Help: the topic list and the question without a topic; a topic's screen; a topic
// that would lead out of the screens' directory shows nothing.
TEST_F(CallerServices, HelpShowsTheTopicsScreens) {
    std::filesystem::create_directories(board.File("MENUS/HELP"));
    testsupport::WriteWholeFile(board.File("MENUS/HELPMENU.E"), "[the topics]\r\n");
    testsupport::WriteWholeFile(board.File("MENUS/HELPREAD.E"), "[reading help]\r\n");
    testsupport::WriteWholeFile(board.File("SECRET.E"), "[not for callers]\r\n");
    EXPECT_TRUE(Run('M', "help", "read\r", [](const std::string& out) {
        EXPECT_TRUE(Has(out, "[the topics]")) << out;
        EXPECT_TRUE(Has(out, "Help on which topic (Enter to quit)? ")) << out;
        EXPECT_TRUE(Has(out, "[reading help]")) << out;
    }));
    EXPECT_TRUE(Run('M', "help read", "", [](const std::string& out) {
        EXPECT_TRUE(Has(out, "[reading help]")) << out;
        EXPECT_FALSE(Has(out, "[the topics]")) << out;
    }));
    EXPECT_TRUE(Run('M', "help /../../SECRET", "", [](const std::string& out) {
        EXPECT_FALSE(Has(out, "[not for callers]")) << out;
    }));
}

}  // namespace
