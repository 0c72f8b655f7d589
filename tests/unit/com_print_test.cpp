/*
 * Checks how ComPrint shapes text for the caller's line and the local console: without AnsiOn it
 * drops or imitates control characters and escape sequences, breaks up runs of plus signs and
 * turns CR into CR LF, while with AnsiOn sequences pass. Further tests cover how writes are
 * grouped at line ends, the colour string rebuilt from printed sequences, word wrap, the [More]
 * page prompt driven by ScreenLength and the key hook, and keys arriving during output. PlusRun,
 * LineCount, OutputOn, ScreenLength and TypeAhead are shared globals that tests set before
 * printing.
 */
#include <gtest/gtest.h>

#include <string>

#include "node/terminal/key_buffers.h"
#include "node/terminal/key_source.h"
#include "node/terminal/output.h"
#include "support/terminal_fixture.h"

namespace {

using namespace node;
using testsupport::CurrentCapture;

class ComPrintTest : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        Connect();
    }
};

struct PrintCase {
    const char* name;
    bool ansi;
    std::string text;
    std::string caller;
    std::string console;
};

TEST_F(ComPrintTest, EdgeCasesReachLineAndConsoleAsPrescribed) {
    const PrintCase cases[] = {
        {"plain text", false, "abc", "abc", "abc"},
        {"LF dropped", false, "a\nb", "ab", "ab"},
        {"CR alone becomes CR LF", false, "a\rb", "a\r\nb", "a\r\nb"},
        {"three plus signs", false, "+++", "++ \b+", "+++"},
        {"six plus signs", false, "++++++", "++ \b++ \b++", "++++++"},
        {"other control characters dropped", false, "a\tb\x0C" "c\x01", "abc", "abc"},
        {"BEL dropped before a page", false, "a\ab", "ab", "ab"},
        {"backspace passes", false, "ab\bc", "ab\bc", "ab\bc"},
        {"colour stripped", false, "\x1B[1;32mHello", "Hello", "Hello"},
        {"cursor right imitated", false, "a\x1B[5Cb", "a     b", "a     b"},
        {"cursor right by one", false, "a\x1B[Cb", "a b", "a b"},
        {"cursor left imitated", false, "abc\x1B[2Dx", "abc\b\bx", "abc\b\bx"},
        {"clear screen removed", false, "\x1B[2Jx", "x", "x"},
        {"positioning removed", false, "\x1B[5;10Hx", "x", "x"},
        {"lone ESC dropped", false, "\x1Bx", "x", "x"},
        {"unfinished sequence leaves its text", false, "\x1B[12", "[12", "[12"},
        {"sequences pass with ANSI", true, "\x1B[1;32mHi\x1B[2J", "\x1B[1;32mHi\x1B[2J",
         "\x1B[1;32mHi\x1B[2J"},
        {"lone ESC passes with ANSI", true, "\x1Bx", "\x1Bx", "\x1Bx"},
    };
    for (const auto& c : cases) {
        // Captured output and the plus-sign count are reset per case so nothing carries over from
        // the previous text.
        cap.line->writes.clear();
        cap.consoleWrites.clear();
        SetComFlag(AnsiOn, c.ansi);
        PlusRun = 0;
        ComPrint(c.text);
        EXPECT_EQ(cap.line->Output(), c.caller) << c.name;
        EXPECT_EQ(cap.Console(), c.console) << c.name;
    }
}

TEST_F(ComPrintTest, OneWritePerLineEndAndNoneBeforeTheEnd) {
    ComPrint("abc");
    EXPECT_EQ(cap.line->writes, (std::vector<std::string>{"abc"}));
    EXPECT_EQ(cap.consoleWrites, (std::vector<std::string>{"abc"}));
    cap.line->writes.clear();
    // Each CR ends a write of its own, sent as CR LF; text after the last CR goes out as one more
    // write at the end of the call.
    ComPrint("one\rtwo\rend");
    EXPECT_EQ(cap.line->writes, (std::vector<std::string>{"one\r\n", "two\r\n", "end"}));
}

TEST_F(ComPrintTest, BellFollowsTheBeepFlags) {
    // With BeepRemote set, BEL reaches the caller while the console still drops it.
    SetComFlag(BeepRemote, true);
    ComPrint("a\ab");
    EXPECT_EQ(cap.line->Output(), "a\ab");
    EXPECT_EQ(cap.Console(), "ab");
}

TEST_F(ComPrintTest, PlusRunSurvivesBetweenCalls) {
    // The plus-sign count is kept in PlusRun across calls, so the third plus of a later call is
    // still broken up.
    ComPrint("++");
    ComPrint("+");
    EXPECT_EQ(cap.line->Output(), "++ \b+");
}

TEST_F(ComPrintTest, ClearScreenSequenceSetsTheLineCount) {
    // The clear-screen sequence sets LineCount to 1 even without ANSI, where the sequence itself
    // is removed from the output.
    LineCount = 7;
    ComPrint("\x1B[2J");
    EXPECT_EQ(LineCount, 1);
    SetComFlag(AnsiOn, true);
    LineCount = 7;
    ComPrint("\x1B[2;1m");  // not tracked as a colour, but "2J" is not here either
    EXPECT_EQ(LineCount, 7);
}

TEST_F(ComPrintTest, ColourIsFollowedThroughPrintedSequences) {
    SetComFlag(AnsiOn, true);
    EXPECT_EQ(ANSIColorStr(), "\x1B[0m");
    ComPrint("\x1B[0;1;34m");
    EXPECT_EQ(ANSIColorStr(), "\x1B[0;1;34m");
    ComPrint("\x1B[1;5;31m");  // blink is not followed: nothing of it is taken
    EXPECT_EQ(ANSIColorStr(), "\x1B[0;1;34m");
    // A background code such as 43 is appended after the attributes already held.
    ComPrint("\x1B[43mx");
    EXPECT_EQ(ANSIColorStr(), "\x1B[0;1;34;43m");
    ComPrint("\x1B[0m");
    EXPECT_EQ(ANSIColorStr(), "\x1B[0m");
    ComPrint("\x1B[37;40m");  // white on black is what the leading 0 gives
    EXPECT_EQ(ANSIColorStr(), "\x1B[0m");
}

TEST_F(ComPrintTest, LongLinesWrapAtTheirLastSpace) {
    std::string words;
    for (int i = 0; i < 20; ++i) words += "word ";
    ASSERT_EQ(words.size(), 100u);
    // Twenty words of five characters make 100; the fifteenth word's space sits at index 74, so
    // that space becomes CR LF and the line goes out in two writes, leaving LineCount at 1.
    ComPrint(words);
    std::string wrapped = words.substr(0, 74) + "\r\n" + words.substr(75);
    EXPECT_EQ(cap.Console(), wrapped);
    EXPECT_EQ(cap.line->Output(), wrapped);
    EXPECT_EQ(cap.line->writes.size(), 2u);
    EXPECT_EQ(LineCount, 1);

    cap.line->writes.clear();
    cap.consoleWrites.clear();
    // ComPrintLF starts a fresh line, and a 100-character run with no space is sent unbroken.
    ComPrintLF();
    std::string word(100, 'x');
    cap.line->writes.clear();
    cap.consoleWrites.clear();
    ComPrint(word);
    EXPECT_EQ(cap.Console(), word);
    EXPECT_EQ(cap.line->Output(), word);
}

TEST_F(ComPrintTest, PendingTextIsCutAt255) {
    // Moving left by 250 is imitated with backspaces, but pending text stops at 255 bytes: 60
    // letters leave room for 195 backspaces, and the b after them is lost.
    ComPrint(std::string(60, 'a') + "\x1B[250D" + "b");
    EXPECT_EQ(cap.line->Output(), std::string(60, 'a') + std::string(195, '\b'));
}

TEST_F(ComPrintTest, ScreenOperationsPrintTheirSequences) {
    SetComFlag(AnsiOn, true);
    LineCount = 5;
    // ComGotoXY leaves out column 1, writing ESC[5H, and resets LineCount; ComCurRight(1) leaves
    // out its count; ComClrScr adds a move home after clearing.
    ComGotoXY(1, 5);
    EXPECT_EQ(LineCount, 0);
    ComGotoXY(10, 3);
    ComCurRight(1);
    ComCurRight(12);
    LineCount = 5;
    ComClrScr();
    EXPECT_EQ(LineCount, 0);
    EXPECT_EQ(cap.line->Output(), "\x1B[5H\x1B[3;10H\x1B[C\x1B[12C\x1B[2J\x1B[1H");
    cap.line->writes.clear();
    // ComBox(2,3,6,5) draws its top on row 3 and bottom on row 5, columns 2 to 6, then the sides
    // of row 4 with a cursor move of 3 between them.
    ComBox(2, 3, 6, 5);
    EXPECT_EQ(cap.line->Output(),
              "\x1B[3;2H\xDA\xC4\xC4\xC4\xBF\x1B[5;2H\xC0\xC4\xC4\xC4\xD9\x1B[4;2H\xB3\x1B[3C\xB3");
    // The console draws the frame in its screen image.
    const auto& screen = plat::ConsoleScreen();
    // The screen image indexes rows and columns from 0, so row 3 column 2 is RowText(2) at offset
    // 1.
    EXPECT_EQ(screen.RowText(2).substr(1, 5), "\xDA\xC4\xC4\xC4\xBF");
    EXPECT_EQ(screen.RowText(3).substr(1, 5), "\xB3   \xB3");
    EXPECT_EQ(screen.RowText(4).substr(1, 5), "\xC0\xC4\xC4\xC4\xD9");
}

// Page prompts: the test's key source answers only while the prompt is showing.
std::string g_answer;
// The hook reports no key unless the caller's output ends with a prompt's text, so answers are
// only taken at a prompt, one character off g_answer each time.
bool AnswerAtPrompt(std::uint8_t& key, bool& extended) {
    extended = false;
    const std::string out = CurrentCapture()->line->Output();
    if (g_answer.empty() || out.size() < 6 || out.compare(out.size() - 6, 6, "[More]") != 0) {
        if (!(out.size() >= 6 && out.compare(out.size() - 6, 6, "[Help]") == 0)) return false;
    }
    key = static_cast<std::uint8_t>(g_answer.front());
    g_answer.erase(0, 1);
    return true;
}

// Prints lines one call each and gives the line numbers after which a prompt came.
std::vector<int> PromptsWhilePrinting(int lines) {
    // The prompt count in the whole output is taken after each line; a line after which it grew is
    // recorded, and printing stops once output has been switched off.
    std::vector<int> at;
    std::size_t prompts = 0;
    for (int i = 1; i <= lines; ++i) {
        ComPrint("line " + std::to_string(i) + "\r");
        std::string out = CurrentCapture()->line->Output();
        std::size_t n = 0;
        for (std::size_t p = out.find("[More]"); p != std::string::npos; p = out.find("[More]", p + 1)) ++n;
        if (n > prompts) at.push_back(i);
        prompts = n;
        if (!OutputOn) break;
    }
    return at;
}

TEST_F(ComPrintTest, PagePromptComesEveryScreenLengthLines) {
    Hooks.GetKey = AnswerAtPrompt;
    ScreenLength = 24;
    g_answer = "xxxx";
    // The first prompt comes after 24 lines and later ones every 23 lines: 24, 47, 70.
    EXPECT_EQ(PromptsWhilePrinting(80), (std::vector<int>{24, 47, 70}));
    // The prompt is erased (the colour sequence after it is stripped without ANSI).
    EXPECT_NE(cap.line->Output().find("line 24\r\n \b[More]\b\b\b\b\b\b      \b\b\b\b\b\bline 25"),
              std::string::npos);
    // A prompt shown after a colour change is erased and then followed by the current colour
    // string, here rebuilt from 1;33.
    SetComFlag(AnsiOn, true);
    ComPrint("\x1B[1;33m");
    cap.line->writes.clear();
    // LineCount 23 of 24 makes the next line end bring a prompt.
    LineCount = 23;
    g_answer = "x";
    ComPrint("last\r");
    EXPECT_EQ(cap.line->Output(), "last\r\n \b[More]\b\b\b\b\b\b      \b\b\b\b\b\b\x1B[0;1;33m");
}

// Output that left the cursor in the last column of the page's last line: the next
// character wraps and brings the prompt, whose own text then starts at the screen's
// edge and must not ask for a page in turn (it did, for ever, until the stack ran out).
TEST_F(ComPrintTest, PromptAtTheScreensEdgeComesOnce) {
    Hooks.GetKey = AnswerAtPrompt;
    ScreenLength = 3;
    LineCount = 2;
    g_answer = "x";
    ComPrint(std::string(79, 'x'));  // the cursor stands in column 80
    // The wrap brings a single prompt, output stays on, and the text still follows it.
    ComPrint("after");
    EXPECT_TRUE(OutputOn);
    const std::string out = cap.line->Output();
    std::size_t prompts = 0;
    for (std::size_t p = out.find("[More]"); p != std::string::npos; p = out.find("[More]", p + 1)) ++prompts;
    EXPECT_EQ(prompts, 1u) << out;
    EXPECT_NE(out.find("after"), std::string::npos);
}

TEST_F(ComPrintTest, ScreenLengthZeroNeverPrompts) {
    Hooks.GetKey = AnswerAtPrompt;
    ScreenLength = 0;
    EXPECT_TRUE(PromptsWhilePrinting(100).empty());
}

TEST_F(ComPrintTest, NonStopAnswerRunsToTheEnd) {
    Hooks.GetKey = AnswerAtPrompt;
    ScreenLength = 24;
    // The = answer shows the one prompt and then prints the remaining 176 lines without another.
    g_answer = "=";
    EXPECT_EQ(PromptsWhilePrinting(200), (std::vector<int>{24}));
}

TEST_F(ComPrintTest, StopAnswerEndsTheOutputAndHelpWaitsAgain) {
    Hooks.GetKey = AnswerAtPrompt;
    ScreenLength = 3;
    // ? changes the prompt to [Help] in place and waits again; n then stops output, sets LineCount
    // to 0, and L4 is never sent.
    g_answer = "?n";
    std::string text;
    for (int i = 1; i <= 6; ++i) text += "L" + std::to_string(i) + "\r";
    ComPrint(text);
    EXPECT_FALSE(OutputOn);
    EXPECT_EQ(LineCount, 0);
    std::string out = cap.line->Output();
    EXPECT_EQ(out.find("L4"), std::string::npos);
    EXPECT_NE(out.find("[More]\b\b\b\b\b\b[Help]"), std::string::npos);
}

TEST_F(ComPrintTest, LostCarrierAtThePromptStops) {
    ScreenLength = 2;
    // With the carrier gone, the prompt after two lines stops output, so c is never sent.
    cap.line->carrier = false;
    ComPrint("a\rb\rc\r");
    EXPECT_FALSE(OutputOn);
    EXPECT_EQ(cap.line->Output().find("c"), std::string::npos);
}

TEST_F(ComPrintTest, KeysDuringOutputStopItOrWaitInTypeAhead) {
    ScreenLength = 0;
    TypeAhead = "q";
    cap.line->input = "k";
    ComPrint("one\rtwo\r");
    EXPECT_EQ(TypeAhead, "qk");  // typed ahead, after what was there
    EXPECT_TRUE(OutputOn);

    // The caller's Ctrl-X stops the output at the next line end.
    cap.line->input = "\x18";
    cap.line->writes.clear();
    ComPrint("one\rtwo\r");
    EXPECT_FALSE(OutputOn);
    EXPECT_EQ(cap.line->Output(), "one\r\n");
    EXPECT_EQ(TypeAhead, "qk");
}

// Cursor keys pressed while a screen is being drawn (cursor down too, whose code Ctrl-X
// shares) neither stop the output nor get lost: the next input gets them, in order.
TEST_F(ComPrintTest, CursorKeysDuringOutputWaitForTheNextInputInOrder) {
    ScreenLength = 0;
    cap.line->input = "\x1B[Bk\x1B[A";
    ComPrint("one\rtwo\rthree\rfour");
    EXPECT_TRUE(OutputOn);
    EXPECT_EQ(cap.line->Output(), "one\r\ntwo\r\nthree\r\nfour");
    // ComGetKey then returns them as an extended down key, k, and an extended up key, and
    // afterwards nothing.
    const struct {
        std::uint8_t key;
        bool extended;
    } expected[] = {{KeyDown, true}, {'k', false}, {KeyUp, true}};
    for (const auto& e : expected) {
        std::uint8_t key = 0;
        bool extended = false;
        ASSERT_TRUE(ComGetKey(key, extended));
        EXPECT_EQ(key, e.key);
        EXPECT_EQ(extended, e.extended);
    }
    std::uint8_t key = 0;
    bool extended = false;
    EXPECT_FALSE(ComGetKey(key, extended));
}

TEST_F(ComPrintTest, WithoutACallerOnlyTheConsoleGetsOutput) {
    // After ComClose(true) nothing reaches the line, and the console still gets the text with CR
    // as CR LF.
    ComClose(true);
    ComPrint("local\r");
    EXPECT_EQ(cap.Console(), "local\r\n");
    EXPECT_TRUE(cap.line->writes.empty());
}

}  // namespace
