/*
 * Checks and normalises the names callers type. NormalUserName accepts printable ASCII, code-page
 * letters and UTF-8 characters that map to code-page letters, then collapses the blanks and puts
 * the name in nice case. The other checks compare names through Compact, so spacing and case do
 * not matter. They test a name against the reserved words, the sysop's name and the deny list.
 */
#include "node/global/user_name.h"

#include <cstdint>
#include <fstream>
#include <string>

#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/global/system_texts.h"
#include "node/support/text_routines.h"
#include "platform/codepage.h"

namespace node {
namespace {

// The letters of code pages 437 and 865 above 127: the accented letters, the two
// Nordic letters of 865 at 0x9B and 0x9D, and sharp s.
bool CodePageLetter(std::uint8_t c) {
    return (c >= 0x80 && c <= 0x9A) || c == 0x9B || c == 0x9D || (c >= 0xA0 && c <= 0xA5) || c == 0xE1;
}

// The UTF-8 sequence at text[at...]: its length (2 to 4) and character, or 0.
std::size_t Utf8At(std::string_view text, std::size_t at, char32_t& u) {
    const auto b = static_cast<std::uint8_t>(text[at]);
    std::size_t n = 0;
    // Lead bytes C2..DF start 2-byte sequences, E0..EF 3-byte and F0..F4 4-byte; C0, C1 and F5 and
    // above are rejected.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        u = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        u = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        u = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text gives 0.
    if (at + n > text.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<std::uint8_t>(text[at + i]);
        if ((c & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        u = (u << 6) | (c & 0x3F);
    }
    return n;
}

// Upper case with the blanks taken out, for comparing names however they are spaced.
std::string Compact(std::string_view name) {
    std::string out;
    for (const char c : luma::UpCase(name))
        if (c != ' ') out.push_back(c);
    return out;
}

}  // namespace

bool NormalUserName(std::string_view given, std::string& name) {
    name.clear();
    std::string text;
    for (std::size_t i = 0; i < given.size();) {
        const auto b = static_cast<std::uint8_t>(given[i]);
        if (b < 0x80) {
            // A control character or DEL makes the whole name invalid.
            if (b < 32 || b == 127) return false;
            text.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // A letter typed on a UTF-8 terminal becomes the code page's letter.
        char32_t u = 0;
        if (const std::size_t n = Utf8At(given, i, u); n != 0) {
            const int cp = plat::UnicodeToCodePage(u);
            if (cp >= 0x80 && CodePageLetter(static_cast<std::uint8_t>(cp))) {
                text.push_back(static_cast<char>(cp));
                i += n;
                continue;
            }
        }
        // A byte that does not start a mapped UTF-8 letter is taken as a code-page byte itself,
        // and a non-letter rejects the name.
        if (!CodePageLetter(b)) return false;
        text.push_back(static_cast<char>(b));
        ++i;
    }
    // One blank between words, none at the ends.
    std::string words;
    for (const char c : text) {
        // Leading and repeated blanks are skipped: "  Ann   Lee " becomes "Ann Lee ".
        if (c == ' ' && (words.empty() || words.back() == ' ')) continue;
        words.push_back(c);
    }
    // Cutting to the maximum length can end on a blank, so trailing blanks are removed after the
    // cut.
    if (words.size() > USER_NAME_MAX) words.resize(USER_NAME_MAX);
    while (!words.empty() && words.back() == ' ') words.pop_back();
    name = luma::NiceCase(words);
    // An all-blank input gives an empty name and false.
    return !name.empty();
}

bool ReservedUserName(std::string_view name) {
    const std::string n = Compact(name);
    // Besides the fixed words, the language's text 735 and the main configuration's network
    // request user are reserved.
    for (const std::string& word : {std::string("All"), SystemText(735), MainCfg.NetReqUser.str(), std::string("Znet Req")})
        if (!Compact(word).empty() && n == Compact(word)) return true;
    return false;
}

bool IsSysopName(std::string_view name) {
    const std::string sysop = Compact(MainCfg.SysOpName.view());
    // An empty configured sysop name matches nobody.
    return !sysop.empty() && Compact(name) == sysop;
}

bool IsSysopLookAlike(std::string_view name) {
    std::string sysop;
    // A name that is not the sysop's gives false here. If the configured sysop name cannot be
    // normalised, a match that ignores spacing and case counts as a look-alike.
    if (!IsSysopName(name) || !NormalUserName(MainCfg.SysOpName.view(), sysop)) return IsSysopName(name);
    // A name that matches the sysop's only after blanks are removed, as "BoardKeeper" against
    // "Board Keeper", is a look-alike; a difference in case alone is not.
    return luma::UpCase(name) != luma::UpCase(sysop);
}

bool NameDenied(const std::string& name) {
    // A missing list opens as a failed stream, so the loop reads nothing and no name is denied.
    std::ifstream in(SystemPaths.MainDir.str() + "/DENYUSER.LST");
    const std::string upper = luma::UpCase(name);
    std::string line;
    while (std::getline(in, line)) {
        // A line may end in CR; the CR is removed before trimming and matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = Trim(line);
        // Each non-empty line is an upper-cased wildcard pattern matched against the whole
        // upper-cased name.
        if (!line.empty() && WildMatch(upper, luma::UpCase(line))) return true;
    }
    return false;
}

}  // namespace node
