/*
 * Checks the in-memory 80-column text screen: wrapping and scrolling, ANSI cursor, erase and
 * colour sequences, the character/attribute byte image, and the mapping between code-page bytes
 * and UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/screen_image.h"

namespace {

TEST(ScreenImage, TextWrapsAndScrollsAtTheScreenEnd) {
    plat::ScreenImage s;
    s.Write(std::string(85, 'x'));
    EXPECT_EQ(s.CursorY(), 1);
    EXPECT_EQ(s.CursorX(), 5);
    for (int i = 0; i < 30; ++i) s.Write("line " + std::to_string(i) + "\r\n");
    EXPECT_EQ(s.CursorY(), 24);
    EXPECT_EQ(s.RowText(23).substr(0, 7), "line 29");
    EXPECT_EQ(s.RowText(0).substr(0, 7), "line 6 ");
}

TEST(ScreenImage, AnsiSequencesMoveClearAndColour) {
    plat::ScreenImage s;
    s.Write("\x1B[0;1;34;41mA");
    EXPECT_EQ(s.At(0, 0).Char, 'A');
    EXPECT_EQ(s.At(0, 0).Attr, 0x49);  // bright blue on red
    // ESC[5;10H is 1-based, so B lands at At(9,4). ESC[2D backs up from 10 to 8 for C, and ESC[C
    // skips column 9, so D lands at column 10.
    s.Write("\x1B[5;10HB\x1B[2DC\x1B[CD");
    EXPECT_EQ(s.At(9, 4).Char, 'B');
    EXPECT_EQ(s.At(8, 4).Char, 'C');
    EXPECT_EQ(s.At(10, 4).Char, 'D');
    s.Write("\x1B[0m\x1B[2J");
    EXPECT_EQ(s.CursorX(), 0);
    EXPECT_EQ(s.CursorY(), 0);
    EXPECT_EQ(s.At(9, 4).Char, ' ');
    EXPECT_EQ(s.At(9, 4).Attr, 7);
    s.Write("ab\bc\x1B[K");
    EXPECT_EQ(s.RowText(0).substr(0, 3), "ac ");
}

TEST(ScreenImage, ImageIsCharacterAndAttributePerCell) {
    plat::ScreenImage s;
    s.Write("\xC9\xCD");
    std::string img = s.Bytes();
    // 4000 bytes = 80 columns * 25 rows * 2 bytes per cell.
    ASSERT_EQ(img.size(), 4000u);
    EXPECT_EQ(img.substr(0, 6), std::string("\xC9\x07\xCD\x07 \x07", 6));
}

TEST(CodePage, BoxCharactersAndNationalLettersAsUtf8) {
    std::string out;
    for (std::uint8_t c : {0xC9, 0xCD, 0xB3, 0x9B, 0x9D, 0x86, 0x41}) plat::AppendUtf8(out, c);
    EXPECT_EQ(out, "╔═│øØåA");
    EXPECT_EQ(plat::UnicodeToCodePage(U'Æ'), 0x92);
}

}  // namespace
