// The configuration editor's field input: a field that holds more than fits between
// its column and the boxes' right edge scrolls within its line and keeps all it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "node/config/editor_screen.h"
#include "node/terminal/input_history.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"
#include "node/support/text_routines.h"
#include "platform/console.h"
#include "support/terminal_fixture.h"

using namespace node;

namespace {

class ConfigFields : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        FakeClockAt(12, 0);
        LoadEnglishTexts();
        Connect();
        SetComFlag(AnsiOn, true);
        InExtended();
        History.Clear();
        InsertMode = true;
        EditorInput = InputOptions{};
        EditorInput.TimeChecks = TimeChecksOff;
        plat::ConsoleUseHeadless();
    }
    void TearDown() override {
        plat::SetFakeMs(std::nullopt);
        plat::SetFakeLocalTime(std::nullopt);
        SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }
    // The console's row y (1-based) from column x (1-based) on.
    static std::string RowFrom(int x, int y) { return plat::ConsoleScreen().RowText(y - 1).substr(x - 1); }
};

// A 67-character folder at column 39, 35 columns from the right edge, as the
// directory screen edits it.
const std::string LongPath = "/srv/board/files/uploads/of/the/regional/amateur/radio/network/x";

TEST_F(ConfigFields, ALongFieldScrollsWithinItsColumnsAndKeepsAllItHolds) {
    ASSERT_EQ(LongPath.size(), 64u);
    const std::string typed60 = std::string(30, 'a') + std::string(30, 'b');
    std::string left40;
    for (int i = 0; i < 40; ++i) left40 += "\x1B[D";
    constexpr std::size_t Tail = std::string::npos;  // the columns end with the cursor after the line
    const struct {
        const char* what;
        std::string def;
        std::string keys;
        std::string want;
        std::size_t shownFrom;  // the first character in the columns at the end
    } cases[] = {
        {"Enter alone keeps a long default whole", LongPath, "\r", LongPath, Tail},
        {"typed past the columns", "", typed60 + "\r", typed60, Tail},
        {"typed to the field's length and beyond", "", std::string(80, 'z') + "\r", std::string(67, 'z'), Tail},
        {"Home goes to the first character out of sight", LongPath, "\x1B[H/x\r", "/x" + LongPath, 0},
        {"backspace at the end of a long default", LongPath, "\b\b\r", LongPath.substr(0, 62), Tail},
        {"cursor left into the hidden part and insert there", LongPath, left40 + "Q\r",
         LongPath.substr(0, 24) + "Q" + LongPath.substr(24), 24},
    };
    for (const auto& c : cases) {
        plat::ConsoleUseHeadless();
        History.Clear();
        cap.line->input = c.keys;
        const std::string got = EditText(39, 7, c.def, 67, FieldKind::Path);
        EXPECT_EQ(got, c.want) << c.what;
        // Nothing reached the boxes' edge or went beyond it.
        EXPECT_EQ(RowFrom(74, 7), std::string(7, ' ')) << c.what;
        const std::size_t from = c.shownFrom == Tail ? got.size() - 34 : c.shownFrom;
        EXPECT_EQ(RowFrom(39, 7).substr(0, 35), PadRight(got.substr(from, 35), 35)) << c.what;
    }
}

TEST_F(ConfigFields, AFieldThatFitsIsEditedAsBefore) {
    cap.line->input = "\r";
    EXPECT_EQ(EditText(3, 5, LongPath, 67, FieldKind::Path), LongPath);
    EXPECT_EQ(RowFrom(3, 5).substr(0, LongPath.size()), LongPath);
    cap.line->input = std::string(40, 'n') + "\r";
    EXPECT_EQ(EditText(39, 5, "", 30), std::string(30, 'n'));
}

}  // namespace
