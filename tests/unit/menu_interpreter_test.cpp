// The menu interpreter as scripts run it (mode 1): the words of the command line one
// by one, menu switches, refusals and unknown words, without a prompt.
#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "node/commands/menu.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "node/scripts/run_script.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"

namespace {

constexpr std::int32_t Ann = 0;

class MenuInterpreter : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        for (const char* f : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", "MAIN/NETUSR.REG", "MAIN/NETUSR.IDX", "MAIN/NODESTAT"})
            std::ofstream(board.File(f), std::ios::binary);
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    // Runs line through the interpreter in mode 1 as caller Ann at level in area 0INF.
    bool Run(std::uint8_t level, const std::string& line, const std::function<void(const std::string&)>& expect,
             const std::function<void()>& before = [] {}) {
        return testsupport::RunNode(board, Ann, level, [&] {
            before();
            node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
            ASSERT_TRUE(node::SelectAreaNo(0));
            Connect();
            node::CurrentMenu = 'M';
            node::CommandLine = line;
            EXPECT_FALSE(node::Menu(1));
            expect(cap.Console());
        });
    }
};

TEST_F(MenuInterpreter, ScriptModeRunsTheWordsAndStopsAtAnUnknownOne) {
    EXPECT_TRUE(Run(1, "r sys xyzzy ?", [](const std::string& out) {
        EXPECT_EQ(node::CurrentMenu, 'R');
        EXPECT_NE(out.find("Tarn Hub Utility Board (LUMA/2)"), std::string::npos) << out;
        EXPECT_NE(out.find("Sorry, I do not know that command."), std::string::npos) << out;
        EXPECT_TRUE(node::CommandLine.empty());
    }));
}

TEST_F(MenuInterpreter, TheSysopMenuIsRefusedAndLoggedTheMainWordInTheMainMenuIsUnknown) {
    EXPECT_TRUE(Run(1, "sysop", [&](const std::string& out) {
        EXPECT_EQ(node::CurrentMenu, 'M');
        EXPECT_NE(out.find("Sorry, only the sysop may do that."), std::string::npos) << out;
    }));
    std::ifstream log(board.File("MAIN/USAGELOG.SYS"), std::ios::binary);
    const std::string sysopLog{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(sysopLog.find("Tried to enter SysOp menu: "), std::string::npos) << sysopLog;
    EXPECT_TRUE(Run(1, "main", [](const std::string& out) {
        EXPECT_NE(out.find("Sorry, I do not know that command."), std::string::npos) << out;
    }));
    // With the sysop right the menu opens and says nothing.
    EXPECT_TRUE(Run(15, "syso", [](const std::string& out) {
        EXPECT_EQ(node::CurrentMenu, '$');
        EXPECT_EQ(out.find("Sorry"), std::string::npos) << out;
    }));
}

// A call's session makes the caller a member of every area he may not resign from,
// and goodbye with its answer on the same line ends it without a question.
TEST_F(MenuInterpreter, TheSessionJoinsTheFixedAreasAndGoodbyeYesEndsIt) {
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [&] {
        node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
        ASSERT_TRUE(node::SelectAreaNo(0));
        Connect();
        cap.line->input = "g y\r";
        EXPECT_FALSE(node::Menu(0));
        EXPECT_EQ(cap.Console().find("really want to log off"), std::string::npos) << cap.Console();
        EXPECT_NE(node::CurrentArea.Reg.RegFlags & REGFLAG_MEMBER, 0);
    }));
    for (const char* code : {"0INF", "0MAI"})
        EXPECT_NE(testsupport::StoredReg(board, code, Ann).RegFlags & REGFLAG_MEMBER, 0) << code;
    for (const char* code : {"0SUP", "MAIN"})
        EXPECT_EQ(testsupport::StoredReg(board, code, Ann).RegFlags & REGFLAG_MEMBER, 0) << code;
}

// Steps of any size in the read menu end at the area's ends.
TEST_F(MenuInterpreter, ReadMenuStepsOfAnySizeStopAtTheEnds) {
    testsupport::WriteMessages(board, "0INF",
                               {testsupport::StoredHeader(1, 1, -1, MSGSTAT_ALIVE | MSGSTAT_PUBLIC),
                                testsupport::StoredHeader(2, 1, -1, MSGSTAT_ALIVE | MSGSTAT_PUBLIC)});
    EXPECT_TRUE(Run(1, "r +2147483647 -2147483647 +99999999999 2147483647 + -", [](const std::string& out) {
        EXPECT_NE(out.find("That was the last message."), std::string::npos) << out;
        EXPECT_NE(out.find("That was the first message."), std::string::npos) << out;
        EXPECT_NE(out.find("There is no message #2147483647."), std::string::npos) << out;
        EXPECT_NE(out.find("Msg #1"), std::string::npos) << out;
    }));
}

// Words no command takes run the board's scripts: the menu's own (M-NEWS.E), else the
// general one (G-HELLO.E); "@" runs TEST.E for a sysop.  A word that would lead out of
// the scripts directory runs nothing.
std::vector<std::string> g_scriptsRun;

TEST_F(MenuInterpreter, UnknownWordsRunTheBoardsScripts) {
    std::filesystem::create_directories(board.File("SCRIPTS"));
    for (const char* f : {"M-NEWS.E", "G-HELLO.E", "R-HELLO.E", "TEST.E"}) std::ofstream(board.File(std::string("SCRIPTS/") + f));
    EXPECT_TRUE(Run(15, "news hello @ ../scripts/test", [](const std::string& out) {
        std::vector<std::string> names;
        for (const auto& f : g_scriptsRun) names.push_back(std::filesystem::path(f).filename().string());
        EXPECT_EQ(names, (std::vector<std::string>{"M-NEWS.E", "G-HELLO.E", "TEST.E"}));
        EXPECT_NE(out.find("Sorry, I do not know that command."), std::string::npos) << out;
    }, [] {
        node::ScriptRunner = [](const std::string& file) {
            g_scriptsRun.push_back(file);
            return true;
        };
    }));
}

}  // namespace
