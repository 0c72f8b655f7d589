// Translation tables, the control-key map, the key buffers and the input history.
#include <gtest/gtest.h>

#include "node/terminal/input_history.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/translation_tables.h"

using namespace node;

namespace {

// The tables and NationalLetters are globals, so the test sets NationalLetters back to false
// before the output part and leaves it false for later tests.
TEST(KeyTables, InputAndOutputTables) {
    NationalLetters = false;
    // InAscii builds the input table from NationalLetters as it stands at the call. With the flag
    // off, the listed high codes become spaces.
    InAscii();
    EXPECT_TRUE(InTableReady);
    EXPECT_EQ(InTable['a'], 'a');
    EXPECT_EQ(InTable[0x86], ' ');
    EXPECT_EQ(InTable[0xC4], ' ');
    NationalLetters = true;
    InAscii();
    // With NationalLetters on, these codes pass through unchanged, while 0x94 is still turned into
    // a space.
    for (int c : {0x86, 0x8F, 0x91, 0x92, 0x9B, 0x9D}) EXPECT_EQ(InTable[c], c);
    EXPECT_EQ(InTable[0x94], ' ');
    // InExtended also lets 0xC4 through, which the ASCII table turned into a space.
    InExtended();
    EXPECT_EQ(InTable[0xC4], 0xC4);
    InSet(0xE6, 0x91);  // Latin-1 æ to code page 865
    EXPECT_EQ(InTable[0xE6], 0x91);
    NationalLetters = false;

    // The output table turns some high codes into plain ASCII lookalikes and the rest into spaces.
    // 0x7F is kept as it is.
    OutAscII();
    EXPECT_TRUE(OutTableReady);
    const std::pair<int, char> out[] = {{'A', 'A'}, {0xB3, '|'}, {0xC4, '-'}, {0xC9, ','}, {0xBC, '\''}, {0xDB, 'X'},
                                        {0xE1, 'B'}, {0x86, ' '}, {0xB2, ' '}, {0xE2, ' '}, {0xFF, ' '}, {0x7F, 0x7F}};
    for (auto [from, to] : out) EXPECT_EQ(OutTable[from], static_cast<std::uint8_t>(to)) << from;
    // OutIBM passes high codes through unchanged.
    OutIBM();
    EXPECT_EQ(OutTable[0xC4], 0xC4);
}

TEST(KeyTables, ControlKeyMap) {
    // The map is indexed by the letter minus 'A', so only capital letters give a valid index.
    auto map = [](char letter) { return CtrlKeyMap[static_cast<std::size_t>(letter - 'A')]; };
    EXPECT_EQ(map('X'), KeyDown);
    EXPECT_EQ(map('E'), KeyUp);
    EXPECT_EQ(map('S'), KeyLeft);
    EXPECT_EQ(map('D'), KeyRight);
    EXPECT_EQ(map('Z'), KeyF2);
    // N maps to the bare value 4, not to a named key.
    EXPECT_EQ(map('N'), 4);
    for (char unmapped : {'B', 'H', 'I', 'J', 'K', 'L', 'M', 'O', 'P', 'Q', 'T', 'W'}) EXPECT_EQ(map(unmapped), 0) << unmapped;
}

TEST(KeyTables, RecentKeysKeepTheLastSixteen) {
    RecentKeys.clear();
    // With twenty keys added, the first four, a to d, are dropped.
    for (int i = 0; i < 20; ++i) AddRecentKey(static_cast<std::uint8_t>('a' + i));
    EXPECT_EQ(RecentKeys, "efghijklmnopqrst");
    RecentKeys.clear();
    // 250 plus 10 would be 260, but the buffer stops at 255. Only "01234" gets in, and the rest of
    // the new text is dropped.
    TypeAhead.assign(250, 'x');
    AddTypeAhead("0123456789");
    EXPECT_EQ(TypeAhead.size(), 255u);
    EXPECT_EQ(TypeAhead.substr(250), "01234");
    TypeAhead.clear();
}

TEST(KeyTables, History) {
    InputHistory h;
    EXPECT_EQ(h.Previous(), "");  // Up on an empty history
    h.Clear();
    EXPECT_EQ(h.Next(), "");      // Down on an empty history
    h.Clear();
    h.Add("one");
    // The empty line is not stored: stepping back from three goes two, one and then round again,
    // with no empty entry.
    h.Add("");
    h.Add("two");
    h.Add("three");
    EXPECT_EQ(h.Previous(), "three");
    EXPECT_EQ(h.Previous(), "two");
    EXPECT_EQ(h.Previous(), "one");
    EXPECT_EQ(h.Previous(), "three");  // from the first back round to the newest
    EXPECT_EQ(h.Next(), "");           // after the newest
    EXPECT_EQ(h.Previous(), "three");
    EXPECT_EQ(h.Next(), "");
    EXPECT_EQ(h.Next(), "two");        // down from entry 0 goes on to entry 1
    EXPECT_EQ(h.Next(), "three");
    // A full ring overwrites the oldest lines.
    h.Clear();
    // With 130 lines, slot i%128 holds the newest line: line128 is in slot 0, line129 in slot 1,
    // and line2 is still in slot 2. That shows a ring of 128 lines.
    for (int i = 0; i < 130; ++i) h.Add("line" + std::to_string(i));
    EXPECT_EQ(h.Previous(), "line129");
    EXPECT_EQ(h.Lines[0], "line128");
    EXPECT_EQ(h.Lines[2], "line2");
}

}  // namespace
