/*
 * Turns the bytes a terminal sends into keys in the PC keyboard's form. DecodeConsoleKey looks
 * only at the front of the buffer: a plain byte is its own character, a byte above 127 goes
 * through Utf8 when asked, and ESC starts a CSI or SS3 sequence, an Alt combination or a lone
 * Escape. Sequences are read into up to four numeric parameters and a final byte; FinalToKey and
 * TildeToKey pick the key's KeyCodes, and Extended chooses among its scan codes from the xterm
 * modifier. Each path sets used so the caller can drop those bytes, and Incomplete comes only when
 * final is false.
 */
#include "platform/console_keys.h"

#include "platform/codepage.h"

namespace plat {
namespace {

// Scan codes of the keys the terminal sequences name, plain and with Shift, Alt, Ctrl.
struct KeyCodes {
    std::uint8_t Plain, Shift, Alt, Ctrl;
};

constexpr KeyCodes kUp{72, 72, 152, 141}, kDown{80, 80, 160, 145}, kRight{77, 77, 157, 116},
    kLeft{75, 75, 155, 115}, kHome{71, 71, 151, 119}, kEnd{79, 79, 159, 117},
    kPgUp{73, 73, 153, 132}, kPgDn{81, 81, 161, 118}, kIns{82, 82, 162, 146},
    kDel{83, 83, 163, 147}, kF11{133, 135, 139, 137}, kF12{134, 136, 140, 138};

KeyCodes FKey(int n) {  // F1..F10
    // For n from 1 to 10: F3 gives Plain 61, Shift 86, Alt 106 and Ctrl 96.
    auto p = static_cast<std::uint8_t>(58 + n);
    return {p, static_cast<std::uint8_t>(p + 25), static_cast<std::uint8_t>(p + 45),
            static_cast<std::uint8_t>(p + 35)};
}

// Scan codes of Alt with the letters a..z.
constexpr std::uint8_t kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

KeyDecode Extended(const KeyCodes& k, int modifier, ConsoleKey& key) {
    // xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl)
    int bits = modifier > 1 ? modifier - 1 : 0;
    key.Char = 0;
    key.Scan = (bits & 4) ? k.Ctrl : (bits & 2) ? k.Alt : (bits & 1) ? k.Shift : k.Plain;
    return KeyDecode::Key;
}

bool FinalToKey(char f, KeyCodes& k) {
    switch (f) {
        case 'A': k = kUp; return true;
        case 'B': k = kDown; return true;
        case 'C': k = kRight; return true;
        case 'D': k = kLeft; return true;
        case 'H': k = kHome; return true;
        case 'F': k = kEnd; return true;
        // P to S are the F1 to F4 that terminals send as ESC O P and so on.
        case 'P': k = FKey(1); return true;
        case 'Q': k = FKey(2); return true;
        case 'R': k = FKey(3); return true;
        case 'S': k = FKey(4); return true;
        default: return false;
    }
}

bool TildeToKey(int n, KeyCodes& k) {
    switch (n) {
        // Home and End each have two numbers because terminals differ in which they send.
        case 1: case 7: k = kHome; return true;
        case 2: k = kIns; return true;
        case 3: k = kDel; return true;
        case 4: case 8: k = kEnd; return true;
        case 5: k = kPgUp; return true;
        case 6: k = kPgDn; return true;
        // ESC[15~ is F5 and ESC[17~ is F6; 16 and 22 name no key and fall to the default.
        case 11: case 12: case 13: case 14: case 15: k = FKey(n - 10); return true;
        case 17: case 18: case 19: case 20: case 21: k = FKey(n - 11); return true;
        case 23: k = kF11; return true;
        case 24: k = kF12; return true;
        default: return false;
    }
}

KeyDecode Utf8(std::span<const std::uint8_t> b, bool final, ConsoleKey& key, std::size_t& used) {
    std::uint8_t c = b[0];
    // The lead byte gives the length: 110xxxxx two, 1110xxxx three, 11110xxx four. A continuation
    // byte, or 0xF8 and up, gives 0.
    std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0) {  // not a lead byte: take it as it is
        used = 1;
        key = {c, 0};
        return KeyDecode::Key;
    }
    // The lead byte's payload mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. C3 A6 gives (0x03
    // << 6) | 0x26 = U+00E6.
    char32_t u = c & (0x3F >> (len - 1));
    for (std::size_t i = 1; i < len; ++i) {
        if (i >= b.size()) {
            // Cut short: wait for the rest unless final, then drop the bytes seen so far.
            if (!final) return KeyDecode::Incomplete;
            used = i;
            return KeyDecode::Skip;
        }
        if ((b[i] & 0xC0) != 0x80) {
            // A byte that is not a continuation ends the character early; it stays and starts the
            // next key.
            used = i;
            return KeyDecode::Skip;
        }
        u = (u << 6) | (b[i] & 0x3F);
    }
    used = len;
    int cp = UnicodeToCodePage(u);
    // A character the code page lacks is dropped with all its bytes.
    if (cp < 0) return KeyDecode::Skip;
    key = {static_cast<std::uint8_t>(cp), 0};
    return KeyDecode::Key;
}

}  // namespace

KeyDecode DecodeConsoleKey(std::span<const std::uint8_t> b, bool final, bool utf8, ConsoleKey& key,
                           std::size_t& used) {
    // The bytes must not be empty. A single byte used is the default every path below relies on
    // unless it says otherwise.
    used = 1;
    key = {};
    std::uint8_t c = b[0];
    if (c != 27) {
        // 0x7F is reported as BS (8), so ConsoleReadLine and others see one Backspace.
        if (c == 0x7F) {  // the Backspace key of Linux terminals
            key.Char = 8;
            return KeyDecode::Key;
        }
        // Without utf8, bytes above 127 are taken as code page bytes as they are.
        if (c >= 0x80 && utf8) return Utf8(b, final, key, used);
        key.Char = c;
        return KeyDecode::Key;
    }
    if (b.size() == 1) {
        if (!final) return KeyDecode::Incomplete;
        key.Char = 27;
        return KeyDecode::Key;
    }
    std::uint8_t second = b[1];
    if (second == '[' || second == 'O') {
        // Control sequence: parameters, then a final byte.
        std::size_t i = 2;
        // ESC [ [ with nothing after it and final gives ESC alone, and the brackets become the
        // next keys. With a fourth byte all four go, whether or not it is A to E.
        if (second == '[' && i < b.size() && b[i] == '[') {  // Linux console F1..F5: ESC [ [ A..E
            if (i + 1 >= b.size()) {
                if (!final) return KeyDecode::Incomplete;
                key.Char = 27;
                return KeyDecode::Key;
            }
            used = 4;
            std::uint8_t f = b[3];
            if (f >= 'A' && f <= 'E') return Extended(FKey(f - 'A' + 1), 1, key);
            return KeyDecode::Skip;
        }
        int params[4] = {0, 0, 0, 0};
        int count = 0;
        bool any = false;
        for (; i < b.size(); ++i) {
            std::uint8_t p = b[i];
            if (p >= '0' && p <= '9') {
                if (count < 4) params[count] = params[count] * 10 + (p - '0');
                // Long runs of digits are held at 1000 so the value cannot overflow. Digits after
                // the fourth parameter are not added; they only re-clamp the fourth.
                if (params[count < 4 ? count : 3] > 1000) params[count < 4 ? count : 3] = 1000;
                any = true;
            } else if (p == ';') {
                ++count;
                any = true;
            } else if (p >= 0x40 && p <= 0x7E) {
                used = i + 1;
                // ESC[1;5A takes the second parameter as the modifier. An SS3 form such as ESC O 2
                // P carries it in the first, giving Shift+F1 (scan 84); anything else is
                // unmodified.
                int modifier = count >= 1 ? params[1] : (second == 'O' && params[0] > 1 ? params[0] : 1);
                KeyCodes k{};
                if (p == '~' && TildeToKey(params[0], k)) return Extended(k, modifier, key);
                if (p == 'Z' && !any) {  // Shift+Tab
                    // Only bare ESC [ Z counts, with no parameters and no ";".
                    key.Scan = 15;
                    return KeyDecode::Key;
                }
                // A "~" whose number TildeToKey does not know is skipped rather than read as a
                // letter key.
                if (p != '~' && FinalToKey(static_cast<char>(p), k)) return Extended(k, modifier, key);
                return KeyDecode::Skip;
            } else if (p < 0x20 || p > 0x7E || second == 'O') {
                break;  // not a sequence after all
            }
        }
        // The bytes ran out inside the sequence: wait for more unless final.
        if (i >= b.size() && !final) return KeyDecode::Incomplete;
        if (second == 'O' && b.size() == 2) {  // ESC O alone: Alt+O
            used = 2;
            // Every field is 24, the Alt code kAltLetter holds for "o", so no modifier changes it.
            return Extended({24, 24, 24, 24}, 1, key);
        }
        // When final cut the bytes short, or a foreign byte broke them off after some were read,
        // everything read so far is dropped.
        if (i > 2) {
            // Cut short or broken off by a byte that cannot belong to it: the sequence
            // goes whole, and the byte that broke it is the next key.
            used = i;
            return KeyDecode::Skip;
        }
        // Reached with only "ESC [" under final, or when the third byte breaks the sequence.
        key.Char = 27;  // "ESC [" or "ESC O" and a byte that starts nothing: the ESC stands alone
        used = 1;
        return KeyDecode::Key;
    }
    if (second >= 'a' && second <= 'z') {
        used = 2;
        // ESC and a letter is Alt with that letter; upper case maps to the same code.
        key.Scan = kAltLetter[second - 'a'];
        return KeyDecode::Key;
    }
    if (second >= 'A' && second <= 'Z') {
        used = 2;
        key.Scan = kAltLetter[second - 'A'];
        return KeyDecode::Key;
    }
    if (second >= '0' && second <= '9') {  // Alt+1 .. Alt+9, Alt+0
        used = 2;
        // "1" gives 120 and "9" gives 128; "0" gives 129.
        key.Scan = static_cast<std::uint8_t>(second == '0' ? 129 : 119 + (second - '0'));
        return KeyDecode::Key;
    }
    // Any other byte after ESC: ESC stands alone, and with used 1 that byte is the next key.
    key.Char = 27;
    return KeyDecode::Key;
}

}  // namespace plat
