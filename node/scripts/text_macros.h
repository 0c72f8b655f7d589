// Text macros: codes of "&" and letters inside shown texts (menus, bulletins, help
// screens, script output) that stand for a value of the caller, the current area, the
// clock or the node, or for an action on the output page.
//
// A line is expanded once, from left to right.  What a code inserts is never looked
// at again, so a value that holds a code (a caller whose address reads "&ua1") shows
// as it is, and no value can make the expansion go on for ever.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace node {

// Number formats of the "as a number" codes.
inline constexpr std::uint8_t MacroNumbersPlain = 0;
inline constexpr std::uint8_t MacroNumbersSeparated = 254;  // thousands separators

// The number format: plain at start, changed by "&!#0" and "&!#1", kept from line to
// line (a script run sets it back to plain).
extern std::uint8_t MacroNumberFormat;
// The continue flag: true at the start of each expansion; the answer of the page
// prompt of "&!m".  ComShowFile stops the file when it is false.
extern bool MacroContinue;

// The line with its macro codes expanded, at most 255 characters.  The page codes act
// while the line is expanded: "&!l" fills the page with line ends, "&!m" fills it and
// asks the page prompt, "&!w" waits for a key.
std::string ExpandMacros(std::string_view line);

// The same expansion with filled set when some code put in a value (even an empty
// one): the text then holds something that the line's writer did not write.
std::string ExpandMacros(std::string_view line, bool& filled);

// The same expansion with every value replaced by what filter makes of it; filter is
// given the position of the code's "&" in line and the value.  whole is false when a
// filtered value did not fit within the 255 characters, so the line must not be used.
using MacroValueFilter = std::function<std::string(std::size_t at, const std::string& value)>;
std::string ExpandMacrosFiltered(std::string_view line, const MacroValueFilter& filter, bool& whole);

// Lets ComShowFile expand the lines of the files it shows.
void ConnectTextMacros();

}  // namespace node
