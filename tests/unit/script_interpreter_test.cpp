// The script interpreter against a scripted caller line: every command, the name
// rules, and the faults a script can make (division by zero, variable numbers out of
// range, missing labels, endless jumps, scripts that start themselves, values that
// try to become shell syntax).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "node/commands/current_menu.h"
#include "node/commands/menu.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/scripts/run_script.h"
#include "node/scripts/script_variables.h"
#include "node/support/text_routines.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

struct Case {
    const char* Name;
    const char* Script;     // "%B" stands for the board root
    const char* Keys;       // what the caller types
    const char* Var1;       // variable 1 before the run (a caller's answer), or null
    std::vector<const char*> Shown;
    std::vector<const char*> NotShown;
    const char* SysopLog;   // a piece of the sysop log, or null
    const char* OutFile;    // the whole of %B/OUT.TXT afterwards, or null
    const char* Missing;    // a file the run must not have made, or null
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

const Case Cases[] = {
    {"Arithmetic", "@+ 1 2 3\n@* 2 &1 4\n@- 3 &2 30\n@/ 4 -7 2\n@mod 5 -7 2\nR=&1,&2,&3,&4,&5", "", nullptr,
     {"R=5,20,-10,-3,-1"}, {}, nullptr, nullptr, nullptr},
    {"DivisionByZeroGivesZero", "@/ 1 5 0\n@mod 2 5 0\nZ=&1,&2", "", nullptr, {"Z=0,0"}, {}, nullptr, nullptr, nullptr},
    {"NumbersWrapRound", "@+ 1 2147483647 1\n@/ 2 -2147483648 -1\nW=&1,&2", "", nullptr,
     {"W=-2147483648,-2147483648"}, {}, nullptr, nullptr, nullptr},
    {"VariableOutOfRangeIsIgnored", "@assign 1 kept\n@+ 0 1 1\n@+ 10 1 1\n@assign 12 x\n@getfirst 1 99\nV=&1", "", nullptr,
     {"V=kept"}, {}, "Variable number 10 in script T.E is not 1 to 9", nullptr, nullptr},
    {"StringsAndCase", "@assign 1 john SMITH\n@Case 1\n@assign 2 mary jane\n@CASE 2\n@getfirst 3 2\nA=&1|B=&2|C=&3", "",
     nullptr, {"A=John Smith|B=JANE|C=MARY"}, {}, nullptr, nullptr, nullptr},
    {"FourWordIfJumps", "@assign 1 11\n@if &1 > 10 BIG\nsmall\n@BIG\nbig one", "", nullptr, {"big one"}, {"small"},
     nullptr, nullptr, nullptr},
    {"ThreeWordIfComparesText", "@if abc ABC same\nnot equal\n@same\nequal\n@if abc abd other\nstill here\n@other", "",
     nullptr, {"equal", "still here"}, {"not equal"}, nullptr, nullptr, nullptr},
    {"IfOperators", "@if 3 <= 3 a\nX1\n@a\n@if 3 =< 2 b\n@if 4 => 4 c\nX2\n@c\n@if 1 = 1 d\nX3\n@d\n@if 1 < 0 b\nend\n@exit\n@b\nwrong",
     "", nullptr, {"end"}, {"X1", "X2", "X3", "wrong"}, nullptr, nullptr, nullptr},
    {"IfUnknownOperatorEnds", "@if 1 ! 2 X\nafter", "", nullptr, {}, {"after"},
     "Err: If error in script <, <=, =, => or > expected!", nullptr, nullptr},
    {"IfMissingLabelEnds", "@if 2 > 1 gone\nafter", "", nullptr, {}, {"after"},
     "Err: If error in script, label @gone missing!", nullptr, nullptr},
    {"GotoMissingLabelEnds", "before\n@goto nowhere\nafter", "", nullptr, {"before"}, {"after"},
     "Err: Goto error in script, label @nowhere missing!", nullptr, nullptr},
    {"GotoFindsLabelsAbove", "@assign 1 0\n@top\n@+ 1 &1 1\n@if &1 < 3 top\nN=&1", "", nullptr, {"N=3"}, {}, nullptr,
     nullptr, nullptr},
    {"EndlessJumpIsStopped", "@top\n@goto top\nafter", "", nullptr, {}, {"after"}, "stopped after 100000 steps",
     nullptr, nullptr},
    {"InputAsksAndStores", "@input 1 Your name?\nHi &1!", "Alice\r", nullptr, {"Your name? ", "Hi Alice!"}, {}, nullptr,
     nullptr, nullptr},
    {"InputWithoutCallerEnds", "@input 1 Your name?\nafter", "", nullptr, {}, {"after"}, nullptr, nullptr, nullptr},
    {"SelectJumpsForward", "@select ABC Pick one\n@A\nwas A\n@exit\n@b\nwas B\n@exit", "b\r", nullptr, {"Pick one", "was B"},
     {"was A"}, nullptr, nullptr, nullptr},
    {"SelectWithoutCallerEnds", "@select AB Pick\n@A\nafter", "", nullptr, {}, {"after"}, nullptr, nullptr, nullptr},
    {"LabelLineOfACommandWordRunsIt", "@goto exit\n@exit\nshown\n@exit\nafter", "", nullptr, {}, {"after"}, nullptr,
     nullptr, nullptr},
    {"SelectFindsNoLabelAbove", "@B\nabove\n@select AB Pick\nbelow", "b\r", nullptr, {"above"}, {"below"},
     "Err: Select error in script, label @B missing!", nullptr, nullptr},
    {"IfCommandAbbreviations",
     "@ifcommand Downl Down'load y1\nno1\n@y1\n@ifcommand Do Down'load y2\nno2\n@y2\n@ifcommand Downx Down'load y3\nno3\n"
     "@y3\n@ifcommand Download Download y4\nno4\n@y4\n@ifcommand Down Down'load y5\nno5\n@y5",
     "", nullptr, {"no2", "no3", "no4"}, {"no1", "no5"}, nullptr, nullptr, nullptr},
    {"IfFile", "@iffile %B/THERE.TXT yes\nmissing\n@yes\n@iffile %B/NOTHERE.TXT no2\nend\n@exit\n@no2\nwrong", "", nullptr,
     {"end"}, {"missing", "wrong"}, nullptr, nullptr, nullptr},
    {"OutputOffHidesTextButRunsCommands", "@set output OFF\nhidden\n@assign 1 x\n@set output on\nshown &1", "", nullptr,
     {"shown x"}, {"hidden"}, nullptr, nullptr, nullptr},
    {"SetUnknownNameEnds", "@set colour ON\nafter", "", nullptr, {}, {"after"},
     "Err: Set errer in script, unknown system variable: colour", nullptr, nullptr},
    {"ThousandsSeparator", "@+ 1 1234567 0\n@set 1000sep ON\nS=&1\n@set 1000sep OFF\nP=&1", "", nullptr, {"P=1234567"},
     {"S=1234567"}, nullptr, nullptr, nullptr},
    {"OutputFile", "@write nowhere\n@file %B/OUT.TXT\n@write a\n@writeln b &1\n@file %B/OUT.TXT\n@writeln c", "", "v", {}, {},
     nullptr, "ab v\r\nc\r\n", nullptr},
    {"DeleteFiles", "@delfile %B/THERE.TXT %B/NOTHERE.TXT\n@iffile %B/THERE.TXT still\ngone\n@exit\n@still", "", nullptr,
     {"gone"}, {}, nullptr, nullptr, "THERE.TXT"},
    {"ShowAndLog", "@show %B/THERE.TXT\n@log $Hello sysop\n@log node line", "", nullptr, {"a shown file"}, {}, "Hello sysop",
     nullptr, nullptr},
    {"DebugLogsLinesAsRead", "@debug\nline &1", "", "one", {"line one"}, {}, "line &1", nullptr, nullptr},
    {"UpperCaseIfIsALabel", "@IF 1 = 1 X\nafter", "", nullptr, {"after"}, {}, nullptr, nullptr, nullptr},
    {"RunPassesAValueAsOneArgument", "@run %B/ARGS.SH %B/OUT.TXT &1 \"two words\" z", "", "a b; touch %B/PWNED", {}, {},
     nullptr, "[a b; touch %B/PWNED][two words][z]", "PWNED"},
    {"RunDosQuotesValues", "@rundos printf '[%s]' &1 x > %B/OUT.TXT", "", "q'; touch %B/PWNED; echo '", {}, {}, nullptr,
     "[q'; touch %B/PWNED; echo '][x]", "PWNED"},
    // What a code fills in is never a command: a line that begins with a code is text.
    {"AValueIsShownNotRun", "&1\nafter", "", "@show %B/THERE.TXT", {"@show ", "after"}, {"a shown file"}, nullptr, nullptr,
     nullptr},
    {"AValueDeletesNothing", "&1\n@iffile %B/THERE.TXT kept\ngone\n@exit\n@kept\nstill there", "", "@delfile %B/THERE.TXT",
     {"@delfile ", "still there"}, {"gone"}, nullptr, nullptr, nullptr},
    {"AValueHoldingACodeStaysAsItIs", "V=[&1]", "", "&un&&1", {"V=[&un&&1]"}, {}, nullptr, nullptr, nullptr},
    // A value is one word: its blanks do not make a three-word "@if" a four-word one.
    {"AValueIsOneWord", "@if &1 zzz yes\ndifferent\n@exit\n@yes\njumped", "", "zzz zzz", {"different"}, {"jumped"},
     nullptr, nullptr, nullptr},
    // A path that a value helped to make stays inside the board and inside the directory
    // written before the code; values that lead there work as before.
    {"PathsFromValuesStayInTheBoard",
     "@show &1\n@assign 2 ../../../../../../../../../../etc/passwd\n@show &2\n@iffile &1 out\n@assign 3 THERE.TXT\n"
     "@assign 4 ../THERE.TXT\n@iffile %B/SCRIPTS/&4 out\n@delfile %B/SCRIPTS/&4\n@show %B/&3\n"
     "@iffile %B/SCRIPTS/../&3 in\nmissed\n@exit\n@out\nread outside\n@exit\n@in\nfound inside",
     "", "/etc/passwd", {"a shown file", "found inside"}, {"root:", "read outside", "missed"}, "leads out of its folder",
     nullptr, nullptr},
    {"RunRefusesAProgramNamedByAValue", "@run &1 %B/OUT.TXT x", "", "%B/ARGS.SH", {}, {}, "is made of a value", nullptr,
     "OUT.TXT"},
    // Values reach the shell as positional parameters, wherever the code stands: bare,
    // in double quotes, in single quotes.
    {"RunDosPassesHostileValuesAsParameters", "@rundos printf '[%s]' &1 \"said &1\" 'x&1y' > %B/OUT.TXT", "",
     "a$(touch %B/PWNED)`touch %B/PWNED`\"';touch %B/PWNED\nb",
     {}, {}, nullptr,
     "[a$(touch %B/PWNED)`touch %B/PWNED`\"';touch %B/PWNED\nb][said a$(touch %B/PWNED)`touch %B/PWNED`\"';touch %B/PWNED\nb]"
     "[xa$(touch %B/PWNED)`touch %B/PWNED`\"';touch %B/PWNED\nby]",
     "PWNED"},
    {"RunDosValueInDoubleQuotes", "@rundos echo \"You said &1\" > %B/OUT.TXT", "", "a$(touch %B/PWNED)b", {}, {}, nullptr,
     "You said a$(touch %B/PWNED)b\n", "PWNED"},
    // No protocol X or Y on this board: nothing is sent or received, and the script goes on.
    {"TransfersWithAProtocolTheBoardLacksSendNothing", "@send %B/THERE.TXT X\n@receive any Y\nafter", "", nullptr,
     {"after"}, {}, nullptr, nullptr, nullptr},
};

class ScriptInterpreter : public testsupport::TerminalTest, public ::testing::WithParamInterface<Case> {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        node::ScriptRunner = nullptr;
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        for (const char* f : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", "MAIN/NETUSR.REG", "MAIN/NETUSR.IDX", "MAIN/NODESTAT",
                              "MAIN/PROTOCOL.CFG"})
            std::ofstream(board.File(f), std::ios::binary);
        fs::create_directories(board.File("SCRIPTS"));
        std::ofstream(board.File("THERE.TXT")) << "a shown file\r\n";
        std::ofstream(board.File("ARGS.SH")) << "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$out\"\n";
        ::chmod(board.File("ARGS.SH").c_str(), 0755);
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    std::string Board(const char* text) const { return Replace(text, "%B", board.Root()); }

    void WriteScript(const std::string& name, const std::string& text) const {
        std::ofstream(board.File("SCRIPTS/" + name), std::ios::binary) << Replace(text, "\n", "\r\n") << "\r\n";
    }

    // Runs body as caller 0 in area 0INF with the caller's keys on the line.
    bool Call(const std::string& keys, const std::function<void()>& body) {
        return testsupport::RunNode(board, 0, 1, [&] {
            node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
            ASSERT_TRUE(node::SelectAreaNo(0));
            Connect();
            cap.line->input = keys;
            node::CurrentMenu = 'M';
            node::ClearScriptVariables();
            body();
        });
    }
};

TEST_P(ScriptInterpreter, RunsTheCase) {
    const Case& c = GetParam();
    WriteScript("T.E", Board(c.Script));
    const bool needsCarrier = std::string(c.Keys).size() > 0 || !c.Shown.empty();
    EXPECT_TRUE(Call(c.Keys, [&] {
        cap.line->carrier = needsCarrier;
        if (c.Var1) {
            node::ScriptVariables[0].VarKind = node::ScriptVariable::Kind::String;
            node::ScriptVariables[0].Text = Board(c.Var1);
        }
        EXPECT_TRUE(node::RunScript("T.E"));
        const std::string out = cap.Console();
        for (const char* s : c.Shown) EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
        for (const char* s : c.NotShown) EXPECT_EQ(out.find(s), std::string::npos) << s << "\n" << out;
    }));
    const std::string sysopLog = ReadAll(board.File("MAIN/USAGELOG.SYS"));
    if (c.SysopLog) {
        EXPECT_NE(sysopLog.find(c.SysopLog), std::string::npos) << sysopLog;
    }
    if (c.OutFile) {
        EXPECT_EQ(ReadAll(board.File("OUT.TXT")), Board(c.OutFile));
    }
    if (c.Missing) {
        EXPECT_FALSE(fs::exists(board.File(c.Missing)));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ScriptInterpreter, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

using ScriptRuns = ScriptInterpreter;

// The name rules: the language's script, else the one without extension; wildcards
// and paths name none.
TEST_F(ScriptRuns, NamesFallBackAndWildcardsOrPathsFindNothing) {
    WriteScript("B!UP", "plain up");
    WriteScript("B!UP.D", "danish up");
    EXPECT_TRUE(Call("x", [&] {
        EXPECT_TRUE(node::RunScript("B!UP.E"));
        EXPECT_TRUE(node::RunScript("B!UP.D"));
        EXPECT_FALSE(node::RunScript("B!DOWN.E"));
        EXPECT_FALSE(node::RunScript("B!U?.E"));
        EXPECT_FALSE(node::RunScript("*"));
        EXPECT_FALSE(node::RunScript("../SCRIPTS/B!UP"));
        EXPECT_FALSE(node::RunScript(""));
        const std::string out = cap.Console();
        EXPECT_NE(out.find("plain up"), std::string::npos) << out;
        EXPECT_NE(out.find("danish up"), std::string::npos) << out;
    }));
}

// "@command" hands words to the menu interpreter and goes on; "@exit" leaves its words
// for the menu; "@set menu" changes the menu.
TEST_F(ScriptRuns, CommandsGoToTheMenuInterpreter) {
    WriteScript("T.E", "@command r\nafter &$m\n@set menu X\n@set menu B\n@exit ? u\nnever");
    EXPECT_TRUE(Call("x", [&] {
        EXPECT_TRUE(node::RunScript("T.E"));
        EXPECT_NE(cap.Console().find("after R"), std::string::npos) << cap.Console();
        EXPECT_EQ(cap.Console().find("never"), std::string::npos);
        EXPECT_EQ(node::CurrentMenu, 'B');
        EXPECT_EQ(node::Trim(node::CommandLine), "? u");
    }));
}

// A script that starts itself through the menu nests only so deep, and the call goes on.
TEST_F(ScriptRuns, AScriptStartingItselfStopsNesting) {
    WriteScript("M-LOOP.E", "@command loop\nback");
    EXPECT_TRUE(Call("x", [&] {
        EXPECT_TRUE(node::RunScript("M-LOOP.E"));
        EXPECT_NE(cap.Console().find("back"), std::string::npos);
    }));
    EXPECT_NE(ReadAll(board.File("MAIN/USAGELOG.SYS")).find("nested too deep"), std::string::npos);
}

// A script that starts itself again through the menu with "@exit" counts its steps on:
// the hand-overs of one command end at the step limit.
TEST_F(ScriptRuns, AScriptHandingOverToItselfStopsAtTheStepLimit) {
    WriteScript("M-LOOP.E", "@exit loop");
    EXPECT_TRUE(Call("x", [&] {
        cap.line->carrier = true;
        EXPECT_TRUE(node::RunScript("M-LOOP.E"));
        EXPECT_EQ(node::Trim(node::CommandLine), "loop");
        node::Menu(1);
        EXPECT_EQ(node::Trim(node::CommandLine), "");
    }));
    EXPECT_NE(ReadAll(board.File("MAIN/USAGELOG.SYS")).find("stopped after 100000 steps"), std::string::npos);
}

// Only the script's own "$" sends a log line to the sysop log, never a value's.
TEST_F(ScriptRuns, OnlyTheScriptsOwnDollarReachesTheSysopLog) {
    WriteScript("T.E", "@log &1\n@log $sysop &2");
    EXPECT_TRUE(Call("x", [&] {
        node::ScriptVariables[0] = {node::ScriptVariable::Kind::String, 0, "$from a caller"};
        node::ScriptVariables[1] = {node::ScriptVariable::Kind::String, 0, "line"};
        EXPECT_TRUE(node::RunScript("T.E"));
    }));
    const std::string sysopLog = ReadAll(board.File("MAIN/USAGELOG.SYS"));
    EXPECT_NE(sysopLog.find("sysop line"), std::string::npos) << sysopLog;
    EXPECT_EQ(sysopLog.find("from a caller"), std::string::npos) << sysopLog;
    EXPECT_NE(ReadAll(board.File("MAIN/USAGELOG.001")).find("$from a caller"), std::string::npos);
}

// Variables live as long as the node: the next script sees what the last one left.
TEST_F(ScriptRuns, VariablesOutliveTheScript) {
    WriteScript("A.E", "@assign 4 kept");
    WriteScript("B.E", "seen &4");
    EXPECT_TRUE(Call("x", [&] {
        EXPECT_TRUE(node::RunScript("A.E"));
        EXPECT_TRUE(node::RunScript("B.E"));
        EXPECT_NE(cap.Console().find("seen kept"), std::string::npos);
    }));
}

}  // namespace
