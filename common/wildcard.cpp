#include "common/wildcard.h"

#include <string>

namespace luma {

// The pattern is rewritten, character by character, into the text it matches: a "?"
// takes the text's character, a "*" absorbs text characters until the pattern's next
// character turns up, and what is left over once the text is used up is dropped.  The
// result is a match when the rewritten pattern equals the text.  Positions are counted
// from 1 as in the board's other string routines; a position past the end holds no
// character.
bool WildcardMatch(std::string_view text, std::string_view pattern) {
    if (text.empty() || pattern.empty()) return false;
    if (pattern == "*") return true;

    std::string w(pattern);
    const std::size_t tlen = text.size();
    auto at = [&w](std::size_t pos) -> int {  // W[pos], or -1 when there is none
        return pos >= 1 && pos <= w.size() ? static_cast<unsigned char>(w[pos - 1]) : -1;
    };
    auto textAt = [&text](std::size_t pos) { return static_cast<unsigned char>(text[pos - 1]); };

    std::size_t i = 1, j = 0, last = 0;
    bool star = false;
    while (last < i || star) {
        last = i;
        const int c = at(i);
        if (c == '?') {
            if (tlen < i) break;  // nothing left for it: W can no longer change
            ++j;
            w[i - 1] = text[j - 1];
            ++i;
        } else if (c == '*' && !star) {
            star = true;
        } else if (tlen >= j + 1) {
            if (textAt(j + 1) == c) {
                ++i;
                ++j;
                star = false;
            } else if (star) {
                ++i;
                ++j;
                // Insert T[j] before position j (at the end when W is shorter).
                const std::size_t insertAt = j - 1 <= w.size() ? j - 1 : w.size();
                w.insert(insertAt, 1, text[j - 1]);
                if (at(j + 1) == '*') w.erase(j, 1);
            }
        } else {
            // The text is used up: drop what the pattern has beyond it.
            if (j + 1 <= w.size()) w.erase(j, 1);
            star = false;
        }
    }
    return w == text;
}

}  // namespace luma
