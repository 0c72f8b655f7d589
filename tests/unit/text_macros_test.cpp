// The text macros of shown files: every code against a fixed caller, area and clock,
// the ampersand rules, values that hold codes, and the page codes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "node/commands/current_menu.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/scripts/script_variables.h"
#include "node/scripts/text_macros.h"
#include "node/support/calendar_words.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/output.h"
#include "support/temp_dir.h"
#include "support/terminal_fixture.h"

namespace {

using namespace node;
namespace fs = std::filesystem;

class TextMacros : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        ResetCalendarWords();
        FakeClockAt(14, 5);  // 5 November 1994, 14:05
        std::memset(&CurrentUser, 0, sizeof CurrentUser);
        ::LocalUsr& u = CurrentUser;
        u.Name = "John Smith";
        u.Address = "12 Harbour Road";
        u.PostCode = "TR1 2AB";
        u.City = "Truro";
        u.HomePhone = "01872 555123";
        u.WorkPhone = "01872 555999";
        u.AccessLevel = 7;
        u.Downloads = 42;
        u.DownloadKB = 12345;
        u.Uploads = 3;
        u.UploadKB = 650;
        u.MsgsRead = 1500;
        u.MsgsWritten = 27;
        u.TimesCalled = 1234567;
        u.FirstCall = LumaDateTime{1993, 3, 1, 9, 7};
        u.LastCall = LumaDateTime{1994, 10, 22, 23, 59};
        u.DailyMinutes = 90;
        u.MinutesLeft = 75;
        u.TotalMinutes = 4321;
        LoginTime = 14 * 3600 + 5 * 60 - 17 * 60 - 30;  // 17 whole minutes ago
        ClearCurrentArea();
        CurrentArea.Area.Name = "Main Board";
        CurrentArea.Area.AreaCode = "MAIN";
        CurrentArea.Area.FileCode = "FILE";
        CurrentArea.Area.DoorCode = "DOOR";
        CurrentArea.Reg.LastRead = 1180;
        CurrentArea.High = 1234;
        CurrentArea.New = 54;
        CurrentArea.ToMe = 2;
        NodeNumber = 12;
        CurrentMenu = 'F';
        ClearScriptVariables();
        MacroNumberFormat = MacroNumbersPlain;
        ScreenLength = 0;
    }
    void TearDown() override {
        ClearScriptVariables();
        MacroNumberFormat = MacroNumbersPlain;
        ClearCurrentArea();
        std::memset(&CurrentUser, 0, sizeof CurrentUser);
        NodeNumber = 0;
        LoginTime = 0;
        CurrentMenu = 'M';
        plat::SetFakeMs(std::nullopt);
        plat::SetFakeLocalTime(std::nullopt);
        TerminalTest::TearDown();
    }
};

TEST_F(TextMacros, EveryCodeGivesItsValue) {
    ScriptVariables[0] = {ScriptVariable::Kind::Number, -250, ""};
    ScriptVariables[4] = {ScriptVariable::Kind::String, 0, "the fifth"};
    ScriptVariables[8] = {ScriptVariable::Kind::Number, 9, ""};
    const struct {
        const char* code;
        const char* value;
    } cases[] = {
        {"&1", "-250"},
        {"&2", ""},  // unset: the code goes
        {"&5", "the fifth"},
        {"&9", "9"},
        {"&$h", "0000"},
        {"&$m", "F"},
        {"&$n", "12"},
        {"&$v", "1.0\xE1" "3"},
        {"&an", "Main Board"},
        {"&ac", "MAIN"},
        {"&af", "FILE"},
        {"&ad", "DOOR"},
        {"&asl", "1234"},
        {"&asr", "1180"},
        {"&asu", "54"},
        {"&asy", "2"},
        {"&th", "14"},
        {"&tm", "05"},
        {"&td", "5th November 1994"},
        {"&tu", "17"},
        {"&un", "John Smith"},
        {"&uf", "John"},
        {"&ul", "Smith"},
        {"&ua1", "12 Harbour Road"},
        {"&ua2", "TR1 2AB"},
        {"&uc", "Truro"},
        {"&uph", "01872 555123"},
        {"&upw", "01872 555999"},
        {"&ual", "7"},
        {"&ud#", "42"},
        {"&udk", "12345"},
        {"&uu#", "3"},
        {"&uuk", "650"},
        {"&umr", "1500"},
        {"&umw", "27"},
        {"&uo#", "1234567"},
        {"&uof", "09:07 1st March 1993"},
        {"&uol", "23:59 22nd October 1994"},
        {"&uta", "90"},
        {"&utl", "75"},
        {"&utt", "4321"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandMacros(std::string("<") + c.code + ">"), std::string("<") + c.value + ">") << c.code;
        EXPECT_TRUE(MacroContinue) << c.code;
    }
    EXPECT_TRUE(cap.line->writes.empty());  // no code but the page codes prints anything
}

TEST_F(TextMacros, AmpersandsAndCodesThatGoWrong) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"Ben && Jerry", "Ben & Jerry"},
        {"AT&&T", "AT&T"},
        {"AT&T", "AT&T"},       // T begins no code
        {"&Z and &0", "&Z and &0"},
        {"ends with &", "ends with &"},
        {"&&&un", "&John Smith"},  // a pair, then a code
        {"&&&Z", "&Z"},
        {"&&&&", "&"},
        {"&aX", "aX"},  // the last letter that fitted a code stays
        {"&asX", "sX"},
        {"&!#X", "#X"},
        {"&ua9", "a9"},
        {"&a", "a"},
        {"&u&un", "uJohn Smith"},
        {"Hello &uf, your name is &un.", "Hello John, your name is John Smith."},
        {"&Un", "&Un"},  // letters are case-sensitive
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandMacros(c.line), c.shown) << c.line;
}

TEST_F(TextMacros, WordsOfTheName) {
    const struct {
        const char* name;
        const char* first;
        const char* last;
    } cases[] = {
        {"John Smith", "John", "Smith"},
        {"Anna Maria Lund", "Anna", "Maria Lund"},
        {"Cher", "Cher", ""},
        {"Ola;Nordmann", "Ola", "Nordmann"},
        {"\"The Doc\" Brown", "The Doc", "Brown"},
    };
    for (const auto& c : cases) {
        CurrentUser.Name = c.name;
        EXPECT_EQ(ExpandMacros("&uf"), c.first) << c.name;
        EXPECT_EQ(ExpandMacros("&ul"), c.last) << c.name;
    }
}

TEST_F(TextMacros, LongDateTakesTheSuffixOfTheLastDigit) {
    const struct {
        int day;
        const char* shown;
    } cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"},
                 {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
    for (const auto& c : cases) {
        plat::LocalDateTime t;
        t.Year = 1995;
        t.Month = 1;
        t.Day = c.day;
        plat::SetFakeLocalTime(t);
        EXPECT_EQ(ExpandMacros("&td"), std::string(c.shown) + " January 1995");
    }
}

TEST_F(TextMacros, ThousandsSeparatorsStayOnUntilSwitchedOff) {
    EXPECT_EQ(ExpandMacros("&!#1&uo#"), "1,234,567");
    EXPECT_EQ(ExpandMacros("&udk KB, &ual"), "12,345 KB, 7");  // the next line too
    EXPECT_EQ(ExpandMacros("&un"), "John Smith");
    EXPECT_EQ(ExpandMacros("&!#0&uo# &!#1&uo#"), "1234567 1,234,567");
    ScriptVariables[2] = {ScriptVariable::Kind::Number, -1234, ""};
    EXPECT_EQ(ExpandMacros("&3"), "-1,234");
    EXPECT_EQ(ExpandMacros("&!#0&3"), "-1234");
}

TEST_F(TextMacros, InsertedTextIsNeverExpandedAgain) {
    // A value that holds codes, its own among them, shows as it stands: the expansion
    // always ends, and a caller cannot make the board show another caller's data.
    CurrentUser.Address = "&ua1&ua1";
    CurrentUser.City = "&&&un";
    CurrentUser.PostCode = "&!m&!w";
    ScriptVariables[0] = {ScriptVariable::Kind::String, 0, "&1 and &2"};
    ScriptVariables[1] = {ScriptVariable::Kind::String, 0, "&1"};
    EXPECT_EQ(ExpandMacros("[&ua1]"), "[&ua1&ua1]");
    EXPECT_EQ(ExpandMacros("[&uc]"), "[&&&un]");
    EXPECT_EQ(ExpandMacros("[&ua2]"), "[&!m&!w]");
    EXPECT_EQ(ExpandMacros("&1 / &2"), "&1 and &2 / &1");
    EXPECT_TRUE(MacroContinue);
    EXPECT_TRUE(cap.line->writes.empty());  // the page codes of the value did nothing
}

TEST_F(TextMacros, ALineIsCutAt255Characters) {
    CurrentUser.Name = std::string(30, 'N');
    std::string line;
    for (int i = 0; i < 10; ++i) line += "&un";
    line += "&!#1";
    const std::string shown = ExpandMacros(line);
    EXPECT_EQ(shown, std::string(255, 'N'));
    EXPECT_EQ(MacroNumberFormat, MacroNumbersSeparated);  // codes past the cut still act
}

// The page codes, on the caller's line.
class PageMacros : public TextMacros {
protected:
    void SetUp() override {
        TextMacros::SetUp();
        Connect();
        ConnectTextMacros();
    }
    std::string Write(const std::string& name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
    static std::size_t Count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
        return n;
    }
    // A folder of each test's own: tests run side by side.
    testsupport::TempDir temp;
    const fs::path dir = temp.Path();
};

TEST_F(PageMacros, PausePromptAtTheFootOfThePageDecidesWhetherTheFileGoesOn) {
    const struct {
        const char* answer;
        bool goesOn;
    } cases[] = {{"N", false}, {"Y", true}, {" ", true}};
    for (const auto& c : cases) {
        cap.line->writes.clear();
        ScreenLength = 24;
        LineCount = 0;
        const std::string file = Write("PAUSE", "one\r\ntwo\r\n&!m\r\nlast line\r\n");
        cap.line->later.push_back(c.answer);  // typed once the prompt waits
        ComShowFile(file);
        const std::string out = cap.line->Output();
        const auto prompt = out.find("[More]");
        ASSERT_NE(prompt, std::string::npos) << c.answer;
        // The prompt stands on the last line of the page.
        EXPECT_EQ(Count(out.substr(0, prompt), "\r\n"), 23u) << c.answer;
        EXPECT_EQ(out.find("last line") != std::string::npos, c.goesOn) << c.answer;
        EXPECT_TRUE(cap.line->input.empty() && cap.line->later.empty()) << c.answer;
        EXPECT_EQ(TypeAhead, "") << c.answer;  // the answer is not typed ahead
    }
}

TEST_F(PageMacros, FillingThePageAsksNothing) {
    ScreenLength = 10;
    LineCount = 4;
    EXPECT_EQ(ExpandMacros("&!lbottom"), "bottom");
    EXPECT_EQ(Count(cap.line->Output(), "\r\n"), 6u);  // up to the foot of the page
    EXPECT_EQ(cap.line->Output().find("[More]"), std::string::npos);
    EXPECT_EQ(LineCount, 2);
    EXPECT_TRUE(MacroContinue);
}

TEST_F(PageMacros, NoPageToFillAfterTheContinuousAnswer) {
    // The non-stop answer leaves the line count far below zero; the page codes must not
    // print line ends until it climbs back.
    ScreenLength = 24;
    LineCount = INT32_MIN;
    EXPECT_EQ(ExpandMacros("&!lx"), "x");
    EXPECT_TRUE(cap.line->writes.empty());
    ScreenLength = 0;  // no pages at all
    LineCount = 3;
    EXPECT_EQ(ExpandMacros("&!ly"), "y");
    EXPECT_TRUE(cap.line->writes.empty());
}

TEST_F(PageMacros, WaitTakesOneKeyAndDropsIt) {
    cap.line->later.push_back("kq");
    const std::string file = Write("WAIT", "before\r\n&!wafter\r\n");
    ComShowFile(file);
    const std::string out = cap.line->Output();
    EXPECT_NE(out.find("before\r\nafter"), std::string::npos);
    // The first key ended the wait; the second, typed while the file still showed, ends
    // the display and waits for the next prompt.
    EXPECT_EQ(TypeAhead, "q");
}

TEST_F(PageMacros, WaitEndsTheCallAfterTheInactivityTime) {
    // Nobody types: the wait gives up after the board's inactivity time and the rest of
    // the screen is not shown; the call must end.
    node::NodeCfg.InactivityCheck = 1;
    node::MainCfg.InactivityTime = 60;
    ResetCallWarnings();
    const std::uint32_t start = plat::NowMs();
    const std::string file = Write("WAIT", "&!w\r\nnever shown\r\n");
    ComShowFile(file);
    EXPECT_EQ(cap.line->Output().find("never shown"), std::string::npos);
    EXPECT_NE(CallWarnings & CallMustEnd, 0);
    EXPECT_GE(plat::ElapsedMs(start), 70'000u);
    EXPECT_LT(plat::ElapsedMs(start), 80'000u);
    node::NodeCfg.InactivityCheck = 0;
    ResetCallWarnings();
}

TEST_F(PageMacros, PausePromptEndsTheCallAfterTheInactivityTime) {
    node::NodeCfg.InactivityCheck = 1;
    node::MainCfg.InactivityTime = 60;
    ResetCallWarnings();
    ScreenLength = 24;
    LineCount = 0;
    const std::uint32_t start = plat::NowMs();
    ComShowFile(Write("SILENT", "one\r\n&!m\r\nnever shown\r\n"));
    const std::string out = cap.line->Output();
    EXPECT_NE(out.find("[More]"), std::string::npos);
    EXPECT_EQ(out.find("never shown"), std::string::npos);
    EXPECT_NE(CallWarnings & CallMustEnd, 0);
    EXPECT_GE(plat::ElapsedMs(start), 70'000u);
    EXPECT_LT(plat::ElapsedMs(start), 80'000u);
    node::NodeCfg.InactivityCheck = 0;
    ResetCallWarnings();
}

TEST_F(PageMacros, WaitEndsWhenTheCarrierGoes) {
    cap.line->carrier = false;
    EXPECT_EQ(ExpandMacros("&!wgone"), "gone");
}

}  // namespace
