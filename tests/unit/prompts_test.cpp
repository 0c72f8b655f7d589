// Key and line input driven by scripted keys over a test line, on the fake clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "node/control/node_state.h"
#include "node/global/language_file.h"
#include "node/global/system_texts.h"
#include "node/global/text_store.h"
#include "node/global/user_fields.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/input_history.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/key_source.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "support/terminal_fixture.h"

using namespace node;

namespace {

class Prompts : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        FakeClockAt(12, 0);
        LoadEnglishTexts();
        Connect();
        SetComFlag(AnsiOn, true);
        InExtended();
        TypeAhead.clear();
        RecentKeys.clear();
        History.Clear();
        InsertMode = true;
        CallWarnings = 0;
        node::NodeCfg.InactivityCheck = 0;
        node::MainCfg.InactivityTime = 30;
        LoginTime = SecondsOfDay();
        SetUserMinutesLeft(60);
        PollNodeMessages = nullptr;
        SysopHotKey = nullptr;
        Link.ConnectSpeed = 9600;
        cap.line->writes.clear();
    }
    void TearDown() override {
        plat::SetFakeMs(std::nullopt);
        plat::SetFakeLocalTime(std::nullopt);
        SetCurrentLanguage(0);
        SetUserMinutesLeft(0);
        TerminalTest::TearDown();
    }
    void Type(const std::string& keys) { cap.line->input += keys; }
    std::string Caller() const { return cap.line->Output(); }

    std::string ReadLine(const InputOptions& o, std::uint8_t max = 40, std::string_view def = "", std::uint16_t help = 0) {
        return ComReadLine("Prompt: ", def, max, help, o);
    }
    static InputOptions Opts() {
        InputOptions o;
        o.TimeChecks = 0;
        return o;
    }
};

struct KeyCase {
    const char* what;
    std::string bytes;
    std::uint8_t key;
    bool extended;
};

TEST_F(Prompts, KeysFromTheLine) {
    const std::vector<KeyCase> cases = {
        {"cursor up", "\x1B[A", KeyUp, true},
        {"cursor down", "\x1B[B", KeyDown, true},
        {"home", "\x1B[H", KeyHome, true},
        {"end", "\x1B[K", KeyEnd, true},
        {"F1 by ESC O ;", "\x1BO;", KeyF1, true},
        {"xterm home", "\x1B[1~", KeyHome, true},
        {"xterm insert", "\x1B[2~", KeyIns, true},
        {"xterm delete", "\x1B[3~", KeyDel, true},
        {"xterm end", "\x1B[4~", KeyEnd, true},
        {"xterm page down", "\x1B[6~", KeyPgDn, true},
        {"xterm end by ESC [ F", "\x1B[F", KeyEnd, true},
        {"application home by ESC O H", "\x1BOH", KeyHome, true},
        {"xterm F2 by ESC O Q", "\x1BOQ", KeyF2, true},
        {"Ctrl-Left is word left", "\x1B[1;5D", KeyCtrlLeft, true},
        {"Ctrl-Right is word right", "\x1B[1;5C", KeyCtrlRight, true},
        {"Ctrl-Right of an older xterm", "\x1BO5C", KeyCtrlRight, true},
        {"Shift-Left is Left", "\x1B[1;2D", KeyLeft, true},
        {"Ctrl-Shift-Up is Up", "\x1B[1;6A", KeyUp, true},
        {"Alt-Home is Home", "\x1B[1;3H", KeyHome, true},
        {"Ctrl-Page Down is Page Down", "\x1B[6;5~", KeyPgDn, true},
        {"Shift-Delete is Delete", "\x1B[3;2~", KeyDel, true},
        {"Linux console F1", "\x1B[[A", KeyF1, true},
        {"Shift-Tab is Tab", "\x1B[Z", '\t', false},
        {"a control byte breaks a sequence off", "\x1B[1;5\r", '\r', false},
        {"Ctrl-X is cursor down", "\x18", KeyDown, true},
        {"Ctrl-H stays backspace", "\x08", 8, false},
        {"DEL is Backspace", "\x7F", 8, false},
        {"ESC alone after the wait", "\x1B", 27, false},
        {"printable through the input table", "a", 'a', false},
    };
    for (const auto& c : cases) {
        Type(c.bytes);
        std::uint8_t key = 0;
        bool extended = false;
        ASSERT_TRUE(ComGetKey(key, extended)) << c.what;
        EXPECT_EQ(key, c.key) << c.what;
        EXPECT_EQ(extended, c.extended) << c.what;
        EXPECT_TRUE(ComFlagSet(KeyRemote)) << c.what;
        EXPECT_FALSE(ComGetKey(key, extended)) << c.what << ": nothing left over";
    }
    // Sequences no key stands for, and sequences cut short, go whole: none of their
    // bytes arrive as typed text, and the key after them is the next key.
    const char* const dropped[] = {"\x1B[2x", "\x1B[1;5X", "\x1B[99~", "\x1B[?1;2c", "\x1B[24;80R",
                                   "\x1B[1;5;7D", "\x1BOz", "\x1B[[Z", "\x1B[1;5"};
    for (const char* bytes : dropped) {
        Type(bytes);
        std::uint8_t key = 0;
        bool extended = false;
        EXPECT_FALSE(ComGetKey(key, extended)) << bytes + 1;
        Type("k");
        ASSERT_TRUE(ComGetKey(key, extended)) << bytes + 1;
        EXPECT_EQ(key, 'k') << bytes + 1;
        EXPECT_FALSE(ComGetKey(key, extended)) << bytes + 1;
    }
    // A sequence longer than any key is dropped to its final byte over the next fetches.
    Type("\x1B[" + std::string(100, '1') + "Dk");
    std::string got;
    for (int i = 0; i < 200; ++i) {
        std::uint8_t key = 0;
        bool extended = false;
        if (ComGetKey(key, extended)) got += static_cast<char>(key);
    }
    EXPECT_EQ(got, "k");
    // A 7-bit input table turns national letters into spaces.
    InAscii();
    Type("\x86");
    std::uint8_t key = 0;
    bool extended = false;
    ASSERT_TRUE(ComGetKey(key, extended));
    EXPECT_EQ(key, ' ');
    InExtended();
}

TEST_F(Prompts, TypeAheadFirstThenSysopThenCaller) {
    TypeAhead = "ab";
    plat::ConsoleFeedInput("s");
    Type("c");
    std::string got;
    std::uint8_t key = 0;
    bool extended = false;
    while (ComGetKey(key, extended)) got += static_cast<char>(key);
    EXPECT_EQ(got, "absc");
    EXPECT_EQ(RecentKeys, "sc");  // type-ahead keys are not received keys

    // Ctrl-Home at the console types the sysop's name.
    node::MainCfg.SysOpName = "Sam Sysop";
    plat::ConsoleFeedInput("\x1B[1;5H");
    EXPECT_FALSE(ComGetKey(key, extended));
    EXPECT_EQ(TypeAhead, "Sam Sysop\r");
    TypeAhead.clear();

    // The sysop's hot keys plug in for the other extended keys.
    SysopHotKey = [](std::uint8_t scan) { return scan == KeyF1 ? HotKey::Served : HotKey::None; };
    plat::ConsoleFeedInput("\x1BOP\x1B[B");
    ASSERT_TRUE(ComGetKey(key, extended));
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(extended);
    ASSERT_TRUE(ComGetKey(key, extended));
    EXPECT_EQ(key, KeyDown);
    EXPECT_TRUE(extended);
    EXPECT_TRUE(ComFlagSet(KeyLocal));
}

TEST_F(Prompts, KeysTypedDuringOutputComeFirstAtTheNextPrompt) {
    Type("ab");
    ComPrint("first line\r");   // each line end takes one waiting key aside
    ComPrint("second line\r");
    EXPECT_EQ(TypeAhead, "ab");
    Type("c\r");
    EXPECT_EQ(ReadLine(Opts()), "abc");
}

TEST_F(Prompts, EditingKeys) {
    struct EditCase {
        const char* what;
        std::string keys;
        std::string want;
    };
    const std::vector<EditCase> cases = {
        {"plain", "hello\r", "hello"},
        {"insert in the middle", "abc\x1B[D\x1B[DX\r", "aXbc"},
        {"home and end", "bc\x1B[Ha\x1B[Kd\r", "abcd"},
        {"backspace in the middle", "abxc\x1B[D\b\r", "abc"},
        {"DEL is backspace in the middle", "abxc\x1B[D\x7F\r", "abc"},
        {"DEL is backspace at the end", "abcx\x7F\r", "abc"},
        {"Delete key under the cursor", "abxc\x1B[D\x1B[D\x1B[3~\r", "abc"},
        {"Delete key at the end does nothing", "abc\x1B[3~\r", "abc"},
        {"overwrite after Ins", "abcd\x1B[H\x16XY\x16\r", "XYcd"},
        {"Ctrl-S and Ctrl-D move", "ac\x13" "b\x04" "d\r", "abcd"},
    };
    for (const auto& c : cases) {
        Type(c.keys);
        EXPECT_EQ(ReadLine(Opts()), c.want) << c.what;
        InsertMode = true;
    }
    // ESC puts the default back.  (Typed ahead: from the line an ESC needs a pause
    // after it to stand alone.)
    TypeAhead = "xyz\x1B\r";
    EXPECT_EQ(ReadLine(Opts(), 40, "dflt"), "dflt");
    TypeAhead = "\x1Bq\x1B!\r";
    EXPECT_EQ(ReadLine(Opts(), 40, "dflt"), "dflt!");
    // Without ANSI the cursor keys do nothing and typing appends.
    SetComFlag(AnsiOn, false);
    Type("ab\x1B[Dc\b\bd\r");
    EXPECT_EQ(ReadLine(Opts()), "ad");
}

TEST_F(Prompts, CaseModesAndWordLimits) {
    InputOptions o = Opts();
    o.CaseMode = CaseName;
    Type("jOHN o'neil-smith\r");
    EXPECT_EQ(ReadLine(o), "John O'neil-Smith");
    Type("dave dialerx\x7F\r");  // a terminal's Backspace sends DEL
    EXPECT_EQ(ReadLine(o), "Dave Dialer");
    o.CaseMode = CaseUpper;
    Type("secret\r");
    EXPECT_EQ(ReadLine(o), "SECRET");

    o = Opts();
    o.MaxWords = 1;
    Type("pass word \r");  // the space is refused
    EXPECT_EQ(ReadLine(o), "password");
    o = Opts();
    o.MinWords = 1;
    Type("\rx\r");  // Enter on an empty line is refused
    EXPECT_EQ(ReadLine(o), "x");
}

TEST_F(Prompts, DefaultCutToTheMaximumWords) {
    InputOptions o = Opts();
    o.MaxWords = 2;
    Type("\r");
    EXPECT_EQ(ReadLine(o, 40, "one two three"), "one two");
}

TEST_F(Prompts, HistoryUpAndDown) {
    Type("first\r");
    ReadLine(Opts());
    Type("second\r");
    ReadLine(Opts());
    Type("\x1B[A\x1B[A\r");
    EXPECT_EQ(ReadLine(Opts()), "first");
    Type("\x1B[A\x1B[B\r");  // down after the newest: empty
    EXPECT_EQ(ReadLine(Opts()), "");
}

TEST_F(Prompts, MaskHidesTheLineAndKeepsItOutOfTheHistory) {
    InputOptions o = Opts();
    o.Mask = '*';
    o.CaseMode = CaseUpper;
    Type("topsecret\r");
    EXPECT_EQ(ReadLine(o), "TOPSECRET");
    EXPECT_EQ(Caller().find("TOPSECRET"), std::string::npos);
    EXPECT_NE(Caller().find("*********"), std::string::npos);
    Type("\x1B[A\r");
    EXPECT_EQ(ReadLine(Opts()), "");
}

TEST_F(Prompts, PasswordRedrawnMaskedWhenANodeMessageArrives) {
    InputOptions o = Opts();
    o.Mask = '*';
    o.TimeChecks = 1;
    static int shown;
    shown = 0;
    Type("abc");
    // The keys are read, then the prompt waits: a node message is shown at the 100th
    // poll, and Enter comes after it.
    PollNodeMessages = [] {
        if (++shown == 1) return true;
        testsupport::CurrentCapture()->line->input += "\r";
        return false;
    };
    std::string got;
    got = ComReadLine("Password: ", "", 12, 0, o);
    EXPECT_EQ(got, "abc");
    const std::string out = Caller();
    const auto redraw = out.rfind("Password: ***");
    ASSERT_NE(redraw, std::string::npos);
    EXPECT_GT(redraw, out.find("Password: "));
    EXPECT_EQ(out.find("abc"), std::string::npos);
}

TEST_F(Prompts, WrapWordCarriesTheLastWordOn) {
    InputOptions o = Opts();
    o.EndWhenFull = 1;
    o.WrapWord = 1;
    Type("hello worldly\r");
    EXPECT_EQ(ReadLine(o, 10), "hello ");
    // The rest of the word was typed during the line end: it follows in order.
    EXPECT_EQ(TypeAhead.substr(0, 5), "\bworl");
    EXPECT_EQ(ReadLine(o, 10), "worldly");
    // Without a space the full line simply ends the input.
    Type("abcdefghijkl\r");
    EXPECT_EQ(ReadLine(o, 10), "abcdefghij");
}

TEST_F(Prompts, QuestionMarkShowsHelpAndStartsAgain) {
    Type("\b\b\b\b\b?\r\r");
    EXPECT_EQ(ReadLine(Opts(), 40, "again", 71), "again");
    EXPECT_NE(Caller().find("Answer Y for yes or N for no."), std::string::npos);
    // Without a help number "?" is an answer like any other.
    Type("?\r");
    EXPECT_EQ(ReadLine(Opts(), 40, "", 0), "?");
    // A help number the language lacks gives text 201.
    cap.line->writes.clear();
    Type("?\r\r");
    ReadLine(Opts(), 40, "", 998);
    EXPECT_NE(Caller().find(SystemText(201)), std::string::npos);
}

TEST_F(Prompts, InactivityWarnsThenEndsTheCall) {
    node::NodeCfg.InactivityCheck = 1;
    node::MainCfg.InactivityTime = 30;
    InputOptions o = Opts();
    o.TimeChecks = 1;
    const std::uint32_t start = plat::NowMs();
    EXPECT_EQ(ReadLine(o), "");
    const std::uint32_t waited = plat::NowMs() - start;
    EXPECT_GE(waited, 40000u);
    EXPECT_LT(waited, 45000u);
    EXPECT_TRUE(CallWarnings & CallMustEnd);
    const std::string out = Caller();
    const auto warning = out.find(SystemText(170));
    const auto goodbye = out.find(SystemText(171));
    ASSERT_NE(warning, std::string::npos);
    ASSERT_NE(goodbye, std::string::npos);
    EXPECT_LT(warning, goodbye);
    // Without the node's inactivity check nobody is ended for being idle: the time-left
    // rule ends this wait instead.
    node::NodeCfg.InactivityCheck = 0;
    CallWarnings = 0;
    SetUserMinutesLeft(1);
    LoginTime = SecondsOfDay() - 120;  // logged in two minutes ago with one minute left
    EXPECT_EQ(ReadLine(o), "");
    EXPECT_NE(Caller().find(SystemText(173)), std::string::npos);
    EXPECT_TRUE(CallWarnings & CallMustEnd);
}

// Once the call must end, every prompt returns at once, asking and showing nothing and
// answering nothing (a one-key question gives no key, never its default), so no command goes on as if the caller had answered and the menu
// does not wait a full period again.
TEST_F(Prompts, AnEndingCallIsAskedNothingMore) {
    node::NodeCfg.InactivityCheck = 1;
    node::MainCfg.InactivityTime = 30;
    InputOptions o = Opts();
    o.TimeChecks = TimeChecksAll;
    EXPECT_EQ(ReadLine(o, 40, "All"), "");
    ASSERT_TRUE(CallWarnings & CallMustEnd);
    cap.line->writes.clear();
    Type("y\r");  // keys that come too late answer nothing
    const std::uint32_t start = plat::NowMs();
    EXPECT_EQ(ReadLine(o, 40, "All"), "");
    EXPECT_EQ(ComReadKey("Sure? ", 'n', "YesNo", 0), NoAnswer);
    EXPECT_FALSE(More());
    std::uint8_t key = 0;
    bool extended = false;
    EXPECT_FALSE(WaitCallKey(key, extended, 10));
    EXPECT_EQ(plat::NowMs() - start, 0u);
    EXPECT_EQ(Caller(), "");
    // The sysop's prompts after the call are no part of it.
    ResetCallWarnings();
    EXPECT_EQ(ComReadKey("Sure? ", 'n', "YesNo", 0), 'Y');
}

// One-key choices and the page prompt watch the call as the menu prompt does: the
// inactivity rule and, once the caller's time is known, the time left.
TEST_F(Prompts, OneKeyChoicesAndThePagePromptWatchInactivityAndTimeLeft) {
    SharedInput.TimeChecks = TimeChecksAll;
    for (const bool page : {false, true}) {
        CallWarnings = 0;
        node::NodeCfg.InactivityCheck = 0;
        SetUserMinutesLeft(1);
        LoginTime = SecondsOfDay() - 120;  // on line for two minutes with one left
        cap.line->writes.clear();
        if (page) EXPECT_FALSE(More());
        else EXPECT_EQ(ComReadKey("Sure? ", 'n', "YesNo", 0), NoAnswer);
        EXPECT_NE(Caller().find(SystemText(173)), std::string::npos) << page;
        EXPECT_TRUE(CallWarnings & CallMustEnd) << page;
    }
    SetUserMinutesLeft(60);
    LoginTime = SecondsOfDay();
}

// The login prompts come before the caller's minutes are known: they end a silent
// caller for inactivity but neither look at the time left nor show node messages.
TEST_F(Prompts, LoginPromptsWatchOnlyInactivity) {
    node::NodeCfg.InactivityCheck = 1;
    node::MainCfg.InactivityTime = 30;
    SetUserMinutesLeft(0);
    static int polled;
    polled = 0;
    PollNodeMessages = [] {
        ++polled;
        return false;
    };
    InputOptions o = Opts();
    o.TimeChecks = TimeChecksIdleOnly;
    const std::uint32_t start = plat::NowMs();
    EXPECT_EQ(ReadLine(o), "");
    EXPECT_GE(plat::NowMs() - start, 40000u);
    EXPECT_TRUE(CallWarnings & CallMustEnd);
    const std::string out = Caller();
    EXPECT_NE(out.find(SystemText(171)), std::string::npos);
    EXPECT_EQ(out.find(SystemText(173)), std::string::npos);
    EXPECT_EQ(polled, 0);
}

TEST_F(Prompts, TimeLeftWarnings) {
    struct Step {
        int minutesLeft;
        std::string next;  // "" = no warning
    };
    const std::vector<Step> steps = {{45, ""}, {30, "15"}, {20, ""}, {14, "5"}, {10, ""},
                                     {5, "4"}, {5, ""},   {1, "0"},  {40, ""}, {29, "15"}};
    for (const auto& s : steps) {
        SetUserMinutesLeft(static_cast<std::uint16_t>(s.minutesLeft));
        cap.line->writes.clear();
        EXPECT_FALSE(CheckTimeLeft());
        const std::string out = Caller();
        if (s.next.empty()) {
            EXPECT_EQ(out, "") << s.minutesLeft;
        } else {
            EXPECT_NE(out.find(std::to_string(s.minutesLeft) + " minutes"), std::string::npos) << out;
            EXPECT_NE(out.find("next reminder at " + s.next), std::string::npos) << out;
        }
    }
    SetUserMinutesLeft(0);
    EXPECT_TRUE(CheckTimeLeft());
    EXPECT_TRUE(CallWarnings & CallMustEnd);
}

TEST_F(Prompts, ACallStartsWithTheSharedOptionsReset) {
    SharedInput.CaseMode = CaseUpper;
    SharedInput.Mask = '*';
    SharedInput.TimeChecks = 0;
    SharedInput.MinWords = 1;
    CallWarnings = CallMustEnd;
    StartCallInput();
    EXPECT_EQ(SharedInput.CaseMode, CaseAsTyped);
    EXPECT_EQ(SharedInput.Mask, 0);
    EXPECT_EQ(SharedInput.TimeChecks, 1);
    EXPECT_EQ(SharedInput.MinWords, 1);  // the rest stays as the callers left it
    EXPECT_EQ(CallWarnings, 0);
    SharedInput = InputOptions{};
}

TEST_F(Prompts, CarrierLostEndsTheWait) {
    cap.line->carrier = false;
    EXPECT_EQ(ReadLine(Opts()), "");
    // No answer at all, never the default: a "yes" default must not answer for a
    // caller who is gone.
    EXPECT_EQ(ComReadKey("Sure? ", 'y', "YesNo", 0), NoAnswer);
}

TEST_F(Prompts, ReadKeyChoices) {
    Type("y\r");
    EXPECT_EQ(ComReadKey("Sure? ", 'N', "YesNo", 0), 'Y');
    const std::string out = Caller();
    EXPECT_NE(out.find("Sure? No"), std::string::npos);
    EXPECT_NE(out.find("\b \b\b \bYes"), std::string::npos);
    Type("yx\x1B");
    EXPECT_EQ(ComReadKey("Sure? ", 'n', "YesNo", 0), 'N');
    Type("\x1B[A\r");  // an extended key chooses nothing
    EXPECT_EQ(ComReadKey("Sure? ", 'N', "YesNo", 0), 'N');
    cap.line->writes.clear();
    Type("?y\r");
    EXPECT_EQ(ComReadKey("Sure? ", 'N', "YesNo", 710), 'Y');
    EXPECT_NE(Caller().find("Answer Y or N."), std::string::npos);
}

TEST_F(Prompts, AutomaticReceiveStartSequence) {
    AutoReceiveSequence = "**\x18" "B00";
    static int started;
    started = 0;
    AutoReceive = [] { ++started; return true; };
    Type("x**\x18" "B00\r");
    ReadLine(Opts());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(RecentKeys.find("**\x18"), std::string::npos);  // taken out of the recent keys
    AutoReceive = [] { return false; };
    Type("**\x18" "B00\r");
    ReadLine(Opts());
    EXPECT_NE(Caller().find(SystemText(707)), std::string::npos);
    AutoReceive = nullptr;
    AutoReceiveSequence.clear();
}

TEST_F(Prompts, OverfullLanguageIsLogged) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("overfull_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir / "LUMATEXT.X", std::ios::binary);
        for (int n = 0; n < 200; ++n) f << IntToStr(n, 3) << ' ' << std::string(255, 'x') << "\r\n";
    }
    SystemPaths.TextFileBase = (dir / "LUMATEXT.").string();
    EXPECT_TRUE(LoadLanguage('X'));
    ASSERT_FALSE(cap.log.empty());
    EXPECT_EQ(cap.log.back(), "Language X: text area full, 8 texts not loaded from #192 on");
    std::filesystem::remove_all(dir);
    LoadEnglishTexts();
}

TEST_F(Prompts, MissingTextIsLoggedAndShown) {
    EXPECT_EQ(SystemText(798), "");
    EXPECT_NE(Caller().find("\x1B[1;5;31mSystem text #798 is missing!"), std::string::npos);
    ASSERT_FALSE(cap.log.empty());
    EXPECT_EQ(cap.log.back(), "System text #798 is missing!");
    EXPECT_EQ(SystemTextChar(40, 1), 'Y');
    EXPECT_EQ(SystemTextChar(40, 99), '\0');
}

}  // namespace
