/*
 * Implements the small string helpers: padding, trimming and centring; taking parameters off a
 * command line; substring searches; Y/N conversion; and name matching by equality, prefix or
 * wildcard, with or without the library's upper-case folding. CallerText filters text a caller
 * supplied so that only printable bytes, short colour sequences and, when asked, CR reach other
 * screens. Each function returns a new string and keeps no state. NextParam is the one function
 * that also consumes part of its argument.
 */
#include "node/support/text_routines.h"

#include <algorithm>

#include "common/name_key.h"

namespace node {

// Example: PadRight("abc", 5, '.') gives "abc..", and PadRight("abcdef", 4) gives "abcd".
std::string PadRight(std::string_view text, std::size_t width, char fill) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    std::string out(text);
    out.append(width - text.size(), fill);
    return out;
}

// Example: PadLeft("abc", 5) gives "  abc". A text longer than the width loses its end, not its
// front: PadLeft("abcdef", 4) gives "abcd".
std::string PadLeft(std::string_view text, std::size_t width, char fill) {
    std::string out;
    if (text.size() < width) out.assign(width - text.size(), fill);
    out.append(text);
    out.resize(std::min(out.size(), width));
    return out;
}

// Example: "ab" in width 7 gets (7 - 2) / 2 = 2 fill characters in front, so the result is 4
// characters long and is not padded out to the width. A text at least as long as the width is
// returned unchanged.
std::string Center(std::string_view text, std::size_t width, char fill) {
    std::string out;
    if (text.size() < width) out.assign((width - text.size()) / 2, fill);
    out.append(text);
    return out;
}

// Only the one given character is removed, so with the default a tab at either end stays.
std::string Trim(std::string_view text, char ch) {
    while (!text.empty() && text.front() == ch) text.remove_prefix(1);
    while (!text.empty() && text.back() == ch) text.remove_suffix(1);
    return std::string(text);
}

// Consecutive delimiters each count, so "a  b" with two spaces gives 3 words.
std::size_t WordCount(std::string_view text, char delimiter) {
    if (text.empty()) return 0;
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter));
}

std::string NextParam(std::string& text, std::size_t maxLength) {
    // The text is trimmed before the quote test, so a quoted word preceded by spaces is still
    // recognised.
    text = Trim(text, ' ');
    std::string word;
    if (!text.empty() && text.front() == '"') {
        const std::size_t close = text.find('"', 1);
        if (close == std::string::npos) {
            word = text.substr(1);
            text.clear();
        } else {
            word = text.substr(1, close - 1);
            // Only the closing quote is removed with the word. The separator after it stays in
            // text and is trimmed by the next call. Example: "my file" rest leaves " rest" in
            // text.
            text.erase(0, close + 1);
        }
    } else {
        const std::size_t end = text.find_first_of(" ;");
        if (end == std::string::npos) {
            word = text;
            text.clear();
        } else {
            word = text.substr(0, end);
            // The ending space or ";" is removed too, so "abc;def" yields "abc" and leaves "def".
            text.erase(0, end + 1);
        }
    }
    // The cut happens after the whole word has been removed from text, so the characters beyond
    // maxLength are lost rather than left for the next call.
    if (word.size() > maxLength) word.resize(maxLength);
    return word;
}

bool Contains(std::string_view part, std::string_view text) { return text.find(part) != std::string_view::npos; }

std::string Between(std::string_view text, int /*startPosition*/, char endChar) {
    return std::string(text.substr(0, text.find(endChar)));
}

// Example: Between("a(bc)d", '(', ')') gives "bc". Without a ')', the result is "bc)d" up to the
// end of the text.
std::string Between(std::string_view text, char startChar, char endChar) {
    const std::size_t start = text.find(startChar);
    if (start == std::string_view::npos) return {};
    std::string_view rest = text.substr(start + 1);
    return std::string(rest.substr(0, rest.find(endChar)));
}

char FirstChar(std::string_view text) { return text.empty() ? '\0' : text.front(); }

// Folds through UpCase so that "y" counts as well. An empty text gives the NUL character and
// therefore no.
bool YesNo(std::string_view text) { return UpCase(FirstChar(text)) == 'Y'; }

std::string YN(bool value) { return value ? "Y" : "N"; }

std::uint16_t NameHash(std::string_view text) { return luma::NameKey(text); }

namespace {

// starP remembers the last "*" and starN the name position it began covering; on a mismatch the
// "*" takes one more character and matching resumes after it. Example: name "abcd", pattern "a*d".
// "a" matches; "*" is recorded at n = 1; "b" and "c" fail against "d", and each failure moves n on
// by one; "d" matches, so p reaches the end and the result is true.
bool GlobMatch(std::string_view name, std::string_view pattern) {
    // Classic two-pointer glob with backtracking to the last "*": linear in practice,
    // never exponential.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Any stars still left in the pattern can cover nothing, so "abc" matches "abc*".
    return p == pattern.size();
}

}  // namespace

bool WildMatch(std::string_view name, std::string_view pattern) {
    // Guards the documented rule that an empty name or pattern never matches, which GlobMatch
    // alone would not give for two empty strings.
    if (name.empty() || pattern.empty()) return false;
    return GlobMatch(name, pattern);
}

bool NameMatch(std::string_view pattern, std::string_view name, char mode) {
    // Only the upper-case modes fold. Both pattern and name are folded, so the pattern's own
    // letters are compared without case too.
    const bool fold = mode == 'A' || mode == 'F' || mode == 'W';
    std::string pat = fold ? luma::UpCase(pattern) : std::string(pattern);
    std::string nam = fold ? luma::UpCase(name) : std::string(name);
    switch (mode) {
        case 'A': case 'a': return pat == nam;
        // compare returns non-zero whenever nam is shorter than pat, so a name shorter than the
        // pattern never counts as a prefix match.
        case 'F': case 'f': return nam.compare(0, pat.size(), pat) == 0 && nam.size() >= pat.size();
        case 'W': case 'w': return WildMatch(nam, pat);
        default: return false;
    }
}

std::string CallerText(std::string_view text, bool keepCr) {
    constexpr char Esc = '\x1B';
    // The whole colour sequence, from ESC to "m", must be at most 16 bytes. "ESC[0;1;5;37;44m"
    // spans j - i = 13 and is kept, while a longer one is dropped like any other sequence.
    constexpr std::size_t MaxColourCode = 16;  // "ESC [0;1;5;37;44m" and then some
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == static_cast<unsigned char>(Esc) && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';')) ++j;
            if (j < text.size() && text[j] == 'm' && j - i < MaxColourCode) {
                // Only digits and ";" may come between "[" and "m" for a sequence to be kept as a
                // colour.
                out.append(text.substr(i, j - i + 1));  // a colour: the board's own code
                i = j;
                continue;
            }
            // Any other sequence goes whole: parameters and intermediates, then one final.
            while (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x20 &&
                   static_cast<unsigned char>(text[j]) <= 0x3F)
                ++j;
            // When a final byte (0x40..0x7E) ends the sequence, it is skipped with it. Otherwise i
            // = j - 1 makes the loop's ++i resume at the byte that stopped the scan, which is then
            // handled as ordinary text. Since j is at least i + 2, i always advances.
            if (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x40 &&
                static_cast<unsigned char>(text[j]) <= 0x7E)
                i = j;
            else
                i = j - 1;
            continue;
        }
        // Without keepCr, CR is dropped like the other controls below 0x20 and DEL. A lone ESC not
        // followed by "[" is dropped here as well. Bytes of 0x80 and above pass through.
        if (c == '\r' && keepCr) out += '\r';
        else if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
    }
    return out;
}

}  // namespace node
