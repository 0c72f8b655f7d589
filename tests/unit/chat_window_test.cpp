// A window of the split chat screen: what backspace, Enter and a full line do to the
// screen and to the window's cursor and line text.
#include <gtest/gtest.h>

#include <string>

#include "node/scripts/chat_window.h"

namespace {

using node::ChatWindow;

struct Case {
    const char* What;
    std::string Before;  // typed first; what it shows is not looked at
    std::uint8_t Key;
    int Row;             // the window's row before Before is typed (rows 7 to 9)
    std::string Shows;   // what the key shows
    int Column, RowAfter;
    std::string Text;
};

std::string Clear(int row) { return node::GotoText(1, row) + "\x1B[K"; }

std::string Typed(std::size_t n, char c = 'a') { return std::string(n, c); }

TEST(ChatWindow, BackspaceEnterAndAFullLine) {
    const Case cases[] = {
        {"backspace at the line's start", "", 8, 7, "", 1, 7, ""},
        {"backspace rubs out the last character", "ab", 8, 7, "\b \b", 2, 7, "a"},
        {"a control key shows nothing", "ab", 7, 7, "", 3, 7, "ab"},
        {"a character above 127 is shown", "", 0xE9, 7, "\xE9", 2, 7, "\xE9"},
        {"Enter clears the row below and the new row", "ab", 13, 7, Clear(9) + Clear(8), 1, 8, ""},
        {"Enter into the last row clears only that row", "", 13, 8, Clear(9), 1, 9, ""},
        {"Enter after the last row goes back to the first", "", 13, 9, Clear(8) + Clear(7), 1, 7, ""},
        {"the word being typed moves on to the next line", Typed(70) + " bcdefg", 'h', 7,
         "h" + Typed(7, '\b') + Typed(7, ' ') + Clear(9) + Clear(8) + "bcdefgh\x1B[K", 8, 8, "bcdefgh"},
        {"a comma stays on the full line", Typed(70) + ",bcdefg", 'h', 7,
         "h" + Typed(7, '\b') + Typed(7, ' ') + Clear(9) + Clear(8) + "bcdefgh\x1B[K", 8, 8, "bcdefgh"},
        {"the last separator counts", "a-b_c" + Typed(65) + " bcdefg", 'h', 7,
         "h" + Typed(7, '\b') + Typed(7, ' ') + Clear(9) + Clear(8) + "bcdefgh\x1B[K", 8, 8, "bcdefgh"},
        {"a blank in the last column leaves nothing to carry", Typed(77), ' ', 7, " " + Clear(9) + Clear(8) + "\x1B[K", 1,
         8, ""},
        {"a line without separator is ended as it is", Typed(77), 'x', 7, "x" + Clear(9) + Clear(8), 1, 8, ""},
        {"a word wrapped from the last row lands in the first", Typed(70) + " bcdefg", 'h', 9,
         "h" + Typed(7, '\b') + Typed(7, ' ') + Clear(8) + Clear(7) + "bcdefgh\x1B[K", 8, 7, "bcdefgh"},
    };
    for (const Case& c : cases) {
        ChatWindow w(7, 9);
        std::string ignored;
        for (int row = 7; row < c.Row; ++row) w.Show(13, ignored);
        for (char k : c.Before) w.Show(static_cast<std::uint8_t>(k), ignored);
        std::string out;
        w.Show(c.Key, out);
        EXPECT_EQ(out, c.Shows) << c.What;
        EXPECT_EQ(w.Column(), c.Column) << c.What;
        EXPECT_EQ(w.Row(), c.RowAfter) << c.What;
        EXPECT_EQ(w.LineText(), c.Text) << c.What;
    }
}

TEST(ChatWindow, BackspaceAfterAWrapRubsOutTheCarriedWord) {
    ChatWindow w(7, 9);
    std::string out;
    for (char k : Typed(70) + " bcdefgh") w.Show(static_cast<std::uint8_t>(k), out);
    out.clear();
    for (int i = 0; i < 9; ++i) w.Show(8, out);  // one more than the carried word
    EXPECT_EQ(w.Column(), 1);
    EXPECT_EQ(w.LineText(), "");
    std::string rubbed;
    for (int i = 0; i < 7; ++i) rubbed += "\b \b";
    EXPECT_EQ(out, rubbed);
}

// Whatever the other node sends, the cursor stays inside the window and the line
// text is what stands left of it.
TEST(ChatWindow, AnyByteStreamKeepsTheCursorInTheWindow) {
    ChatWindow w(17, 24);
    std::uint32_t seed = 12345;
    std::string out;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t pick = (seed >> 16) % 100;
        // Mostly printable text with blanks, some backspaces, Enters and other bytes.
        const std::uint8_t b = pick < 70 ? static_cast<std::uint8_t>('a' + pick % 26)
                               : pick < 80 ? ' '
                               : pick < 88 ? 8
                               : pick < 92 ? 13
                                           : static_cast<std::uint8_t>(seed >> 8);
        out.clear();
        w.Show(b, out);
        ASSERT_GE(w.Row(), 17);
        ASSERT_LE(w.Row(), 24);
        ASSERT_GE(w.Column(), 1);
        ASSERT_LE(w.Column(), ChatWindow::LastColumn);
        ASSERT_EQ(static_cast<std::size_t>(w.Column()), w.LineText().size() + 1);
    }
}

}  // namespace
