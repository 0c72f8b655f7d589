/*
 * Checks ComShowFile against the caller's output that the TerminalTest fixture captures. Each test
 * writes a file into its own temporary folder, sets any flags or hooks, shows the file once, and
 * compares cap.line's output, LineCount or TypeAhead with what is expected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "node/terminal/output.h"
#include "support/temp_dir.h"
#include "support/terminal_fixture.h"

namespace {

using namespace node;
namespace fs = std::filesystem;

class ShowFileTest : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        Connect();
        ScreenLength = 0;
    }
    std::string Write(const std::string& name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
    // A folder of each test's own: tests run side by side.
    testsupport::TempDir temp;
    // Initialised from temp, so temp must stay declared above it, since members are built in
    // declaration order.
    const fs::path dir = temp.Path();
};

TEST_F(ShowFileTest, MissingFileShowsNothing) {
    ComShowFile((dir / "NOFILE.ANS").string());
    EXPECT_TRUE(cap.line->writes.empty());
    EXPECT_TRUE(cap.consoleWrites.empty());
}

TEST_F(ShowFileTest, NameWithoutExtensionIsTheFallback) {
    Write("WELCOME", "Hello\r\nthere");
    // Only WELCOME exists, and the missing line end after its last line is added.
    ComShowFile((dir / "WELCOME.ANS").string());
    EXPECT_EQ(cap.line->Output(), "Hello\r\nthere\r\n");
    EXPECT_EQ(LineCount, 3);  // 1 at the start, and one per line end
}

TEST_F(ShowFileTest, StartsOnAFreshLineInPlainColour) {
    SetComFlag(AnsiOn, true);
    // Nothing after the 0x1A byte is sent.
    Write("MENU.ANS", "\x1B[1;31mRed\r\n\x1B[0mPlain\r\n\x1A" "SAUCE00 trailer");
    ComPrint("before");
    LineCount = 3;
    // Only the file's own output is compared, and since "before" left the cursor mid-line, it
    // opens with a reset and a line end.
    cap.line->writes.clear();
    ComShowFile((dir / "MENU.ANS").string());
    EXPECT_EQ(cap.line->Output(), "\x1B[0m\r\n\x1B[1;31mRed\r\n\x1B[0mPlain\r\n");
}

TEST_F(ShowFileTest, WithoutAnsiCursorUpLinesContinueTheLine) {
    Write("SCREEN.ANS", "\x1B[1mfirst half\r\n\x1B[A\x1B[10C second half\r\nnext\r\nlast");
    ComShowFile((dir / "SCREEN.ANS").string());
    // Without ANSI the escapes are dropped, and the cursor-up folds the second line onto the end
    // of the first.
    EXPECT_EQ(cap.line->Output(), "first half second half\r\nnext\r\nlast\r\n");
}

TEST_F(ShowFileTest, MacroHookSeesEveryLine) {
    Hooks.ExpandMacros = [](std::string_view line, bool& stop) {
        if (line == "@PAUSE") stop = true;
        return "<" + std::string(line) + ">";
    };
    // The line that sets stop is still shown, and the lines after it are not.
    Write("BULL1", "a\r\nb\r\n@PAUSE\r\nnot shown\r\n");
    ComShowFile((dir / "BULL1").string());
    EXPECT_EQ(cap.line->Output(), "<a>\r\n<b>\r\n<@PAUSE>\r\n");
}

TEST_F(ShowFileTest, PlainTextPassesTheMacroHookBy) {
    Hooks.ExpandMacros = [](std::string_view, bool& stop) {
        stop = true;
        return std::string("expanded");
    };
    Write("USAGELOG.SYS", "12:00 New user: &un, &!w\r\n12:01 next\r\n");
    // Plain leaves the hook uncalled, so the macros stay as written and stop has no effect.
    ComShowFile((dir / "USAGELOG.SYS").string(), ShownText::Plain);
    EXPECT_EQ(cap.line->Output(), "12:00 New user: &un, &!w\r\n12:01 next\r\n");
}

TEST_F(ShowFileTest, KeyDuringDisplayEndsItAndIsKeptForTheNextPrompt) {
    std::string text;
    for (int i = 1; i <= 50; ++i) text += "line " + std::to_string(i) + "\r\n";
    Write("LONG.TXT", text);
    cap.line->input = "Q";  // arrives while the first lines are shown
    ComShowFile((dir / "LONG.TXT").string());
    // The key ends the display after the first line and waits in TypeAhead.
    EXPECT_EQ(TypeAhead, "Q");
    std::string out = cap.line->Output();
    EXPECT_NE(out.find("line 1\r\n"), std::string::npos);
    EXPECT_EQ(out.find("line 2"), std::string::npos);
}

}  // namespace
