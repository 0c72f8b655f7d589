/*
 * Converts board text to plainer forms and back, each function in one pass over its input with no
 * state kept between calls. StripAnsi drops escape sequences but turns cursor-right and
 * cursor-left moves into spaces and backspaces. ToAscii maps bytes of 128 and above through two
 * tables into 7-bit text and uses LineDrawAscii for the middle range. ParseLiteral and MakeLiteral
 * read and write the notation of quoted runs and "#" codes.
 */
#include "node/support/text_convert.h"

#include <array>

namespace node {

namespace {

// 0xB3 .. 0xE1, in order.
constexpr std::string_view LineDraw =
    "|<<<..<|.'''.`^v>-+>>`,^v>-+^^vv``,,++',X_][~AB";
// One character per code from 0xB3 to 0xE1 (47 in all), so that LineDraw[c - 0xB3] stays in range
// for every code LineDrawAscii accepts.
static_assert(LineDraw.size() == 0xE1 - 0xB3 + 1);

// 0x80 .. 0xB2; "" marks a space.
constexpr std::array<std::string_view, 0xB3 - 0x80> HighLetters = {
    "C",  "u", "e", "a", "a", "a", "aa", "c", "e", "e", "e", "i", "i", "i", "A", "AA",  // 80
    "E",  "ae", "AE", "o", "o", "o", "u", "u", "y", "O", "U", "oe", "F", "OE", "P", "f",  // 90
    "a",  "i", "o", "u", "n", "N", "a", "o", " ", " ", " ", " ", " ", "!", "\"", "\"",  // A0
    "O",  "O", "O",                                                                   // B0
};

}  // namespace

char LineDrawAscii(unsigned char c) {
    if (c < 0xB3 || c > 0xE1) return 0;
    return LineDraw[c - 0xB3];
}

std::string StripAnsi(std::string_view text, std::size_t maxLength) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An ESC that is not followed by "[" is not treated as a sequence and is copied like any
        // other character.
        if (c == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t j = i + 2;
            unsigned n = 0;
            bool digits = false;
            // Digits anywhere before the final letter are read as one number, and ";" and other
            // characters are skipped, so "ESC[1;5C" gives n = 15. Once n reaches 1000 no further
            // digit is added, which keeps n below 10000.
            while (j < text.size() && std::string_view("ABHJRfkmnrsCD").find(text[j]) == std::string_view::npos) {
                if (text[j] >= '0' && text[j] <= '9' && n < 1000) {
                    n = n * 10 + static_cast<unsigned>(text[j] - '0');
                    digits = true;
                }
                ++j;
            }
            if (j < text.size() && (text[j] == 'C' || text[j] == 'D')) {
                // A sequence without digits counts as one move, so "ESC[C" gives one space.
                if (!digits) n = 1;
                // The count is capped at maxLength so that a huge count cannot build a long string
                // that is then cut anyway.
                out.append(std::min<std::size_t>(n, maxLength), text[j] == 'C' ? ' ' : '\b');
            }
            // This lands i on the final letter, and the loop's ++i steps past it; when no final
            // letter was found, j equals the size and the loop ends.
            i = j;  // an unfinished sequence runs to the end
        } else if (c == '\b') {
            out += "\b \b";
        } else {
            out += c;
        }
        // Stops once the limit is reached. Some steps add several characters at once (three for a
        // backspace, n for a move), so the cut after the loop trims any overshoot.
        if (out.size() >= maxLength) break;
    }
    if (out.size() > maxLength) out.resize(maxLength);
    return out;
}

std::string ToAscii(std::string_view text, std::size_t maxLength) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Codes below 0x80 are copied unchanged. HighLetters entries may be two characters long,
        // so the output can grow past the input's length before the maxLength cut.
        if (c < 0x80) out += ch;
        else if (c < 0xB3) out += HighLetters[c - 0x80];
        else if (c <= 0xE1) out += LineDrawAscii(c);
        else if (c == 0xE2) out += 'C';
        else out += ' ';
        if (out.size() >= maxLength) break;
    }
    if (out.size() > maxLength) out.resize(maxLength);
    return out;
}

// Example: the text "abc" """" "def" (with its quotes) gives abc, then one double quote from the
// doubled pair, then def. Characters between runs, such as spaces or "+", are skipped.
std::string ParseLiteral(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // A doubled quote counts as one quote only where a run could start. Inside a run, the
            // first quote closes that run.
            if (i + 1 < text.size() && text[i + 1] == '"') {
                out += '"';
                i += 2;
                continue;
            }
            const std::size_t close = text.find('"', i + 1);
            // A run with no closing quote takes the rest of the text, and i = end + 1 then ends
            // the loop.
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            out.append(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '#' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
            unsigned code = 0;
            ++i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                // The code is kept to 16 bits while digits are read, and only its low byte is
                // emitted: "#13" gives a carriage return, and "#300" gives 300 & 0xFF = 44.
                code = (code * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFFFF;
                ++i;
            }
            out += static_cast<char>(code & 0xFF);
        } else {
            ++i;
        }
    }
    return out;
}

std::string MakeLiteral(std::string_view text) {
    std::string out;
    bool inRun = false;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Printable here means a code of 32 or more other than the double quote, so bytes of 128
        // and above go inside runs.
        if (c >= 32 && ch != '"') {
            if (!inRun) out += '"';
            inRun = true;
            out += ch;
            continue;
        }
        if (inRun) out += '"';
        inRun = false;
        if (ch == '"') out += "\"\"";
        else out += "#" + std::to_string(c);
    }
    if (inRun) out += '"';
    return out;
}

}  // namespace node
