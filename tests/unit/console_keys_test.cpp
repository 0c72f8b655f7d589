/*
 * Checks how raw terminal bytes are decoded into console keys, each a (Char, Scan) pair. Escape
 * sequences give a zero Char with a scan code, plain and control bytes give a Char with a zero
 * Scan, and UTF-8 letters give code-page bytes. DecodeAll walks a byte string with the final flag
 * set, so a cut-off sequence is settled at once. The partial-sequence test clears that flag to see
 * Incomplete. The last test feeds bytes to the headless console and reads them back through
 * ConsoleReadKey with a zero wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_keys.h"

namespace {

// One table row: a label for failure messages, the bytes as a terminal sends them, and the keys
// expected from decoding them all.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<std::pair<int, int>> keys;  // (char, scan) in order
};

// Decodes the whole input as the console does once no more bytes follow.
std::vector<std::pair<int, int>> DecodeAll(const std::string& s, bool utf8) {
    std::vector<std::pair<int, int>> out;
    std::vector<std::uint8_t> b(s.begin(), s.end());
    std::size_t pos = 0;
    while (pos < b.size()) {
        plat::ConsoleKey k;
        std::size_t used = 0;
        // The true argument says no more bytes follow, so a prefix such as "\x1B[" must be settled
        // now rather than reported as Incomplete.
        auto r = plat::DecodeConsoleKey(std::span(b).subspan(pos), true, utf8, k, used);
        EXPECT_NE(r, plat::KeyDecode::Incomplete);
        // A positive used count is what moves pos forward; a zero would keep this loop on the same
        // byte forever.
        EXPECT_GT(used, 0u);
        // Results other than Key still consume bytes but add nothing, so "\x1B[99~x" leaves only
        // ('x', 0).
        if (r == plat::KeyDecode::Key) out.emplace_back(k.Char, k.Scan);
        pos += used;
    }
    return out;
}

TEST(ConsoleKeys, TerminalSequencesBecomeScanCodes) {
    const KeyCase cases[] = {
        {"up", "\x1B[A", {{0, 72}}},
        {"down", "\x1B[B", {{0, 80}}},
        {"left", "\x1B[D", {{0, 75}}},
        {"right", "\x1BOC", {{0, 77}}},
        {"home xterm", "\x1B[H", {{0, 71}}},
        {"home vt", "\x1B[1~", {{0, 71}}},
        {"end", "\x1B[4~", {{0, 79}}},
        {"end xterm", "\x1B[F", {{0, 79}}},
        {"page up/down", "\x1B[5~\x1B[6~", {{0, 73}, {0, 81}}},
        {"ins del", "\x1B[2~\x1B[3~", {{0, 82}, {0, 83}}},
        {"f1 ss3", "\x1BOP", {{0, 59}}},
        {"f4 vt", "\x1B[14~", {{0, 62}}},
        {"f1 linux console", "\x1B[[A", {{0, 59}}},
        {"f5 f6 f10", "\x1B[15~\x1B[17~\x1B[21~", {{0, 63}, {0, 64}, {0, 68}}},
        {"ctrl home / ctrl end", "\x1B[1;5H\x1B[1;5F", {{0, 119}, {0, 117}}},
        {"ctrl left / right", "\x1B[1;5D\x1B[1;5C", {{0, 115}, {0, 116}}},
        {"alt letters", "\x1Bx\x1B" "a\x1BQ", {{0, 45}, {0, 30}, {0, 16}}},
        {"lone esc", "\x1B", {{27, 0}}},
        {"esc esc", "\x1B\x1B", {{27, 0}, {27, 0}}},
        {"esc then bracket alone", "\x1B[", {{27, 0}, {'[', 0}}},
        {"unknown sequence dropped", "\x1B[99~x", {{'x', 0}}},
        {"unknown modified key dropped", "\x1B[1;5Xx", {{'x', 0}}},
        {"sequence cut short dropped", "\x1B[1;5", {}},
        {"ss3 modifier cut short dropped", "\x1BO5", {}},
        {"sequence broken off by a control byte", "\x1B[1;5\rx", {{13, 0}, {'x', 0}}},
        {"ctrl page down", "\x1B[6;5~", {{0, 118}}},
        {"shift left is left", "\x1B[1;2D", {{0, 75}}},
        {"backspace key", "\x7F", {{8, 0}}},
        {"plain text and enter", "hi\r", {{'h', 0}, {'i', 0}, {13, 0}}},
    };
    // The esc cases show a settled prefix: "\x1B[" splits into ESC and '[', while "\x1B[1;5" is
    // dropped whole, and a control byte inside a sequence ends it and is kept as its own key.
    for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.bytes, true), c.keys) << c.name;
}

TEST(ConsoleKeys, PartialSequencesWaitUnlessFinal) {
    // Each string is a prefix of a longer input: a lone ESC, a CSI start, a CSI with half its
    // parameters, an SS3 start and a UTF-8 lead byte.
    for (std::string s : {"\x1B", "\x1B[", "\x1B[1;5", "\x1BO", "\xC3"}) {
        std::vector<std::uint8_t> b(s.begin(), s.end());
        plat::ConsoleKey k;
        std::size_t used = 0;
        // With the final flag false, each prefix must make the caller wait for more bytes; the
        // size is streamed because the bytes themselves do not print readably.
        EXPECT_EQ(plat::DecodeConsoleKey(b, false, true, k, used), plat::KeyDecode::Incomplete) << s.size();
    }
}

TEST(ConsoleKeys, Utf8LettersBecomeCodePageBytes) {
    // o-slash and A-ring as a UTF-8 terminal sends them; a character the code page lacks is dropped.
    EXPECT_EQ(DecodeAll("\xC3\xB8\xC3\x85\xE2\x82\xAC", true),
              (std::vector<std::pair<int, int>>{{0x9B, 0}, {0x8F, 0}}));
    // Without UTF-8 the bytes are taken as they come.
    EXPECT_EQ(DecodeAll("\x9B", false), (std::vector<std::pair<int, int>>{{0x9B, 0}}));
}

TEST(ConsoleKeys, HeadlessConsoleHandsOutFedKeysInOrder) {
    // From here keys come only from ConsoleFeedInput, so the queue starts empty.
    plat::ConsoleUseHeadless();
    EXPECT_FALSE(plat::ConsoleKeyReady());
    // The feed holds one arrow sequence, a letter and a trailing ESC; the ESC comes out as Char 27
    // rather than waiting as a sequence start.
    plat::ConsoleFeedInput("\x1B[Aa\x1B");
    plat::ConsoleKey k;
    ASSERT_TRUE(plat::ConsoleReadKey(k, 0));
    EXPECT_EQ(k.Char, 0);
    EXPECT_EQ(k.Scan, 72);
    ASSERT_TRUE(plat::ConsoleReadKey(k, 0));
    EXPECT_EQ(k.Char, 'a');
    ASSERT_TRUE(plat::ConsoleReadKey(k, 0));
    EXPECT_EQ(k.Char, 27);
    EXPECT_FALSE(plat::ConsoleReadKey(k, 0));
}

}  // namespace
