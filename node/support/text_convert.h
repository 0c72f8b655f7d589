// Conversions of board text: dropping ANSI sequences, 7-bit replacements for the
// characters above 127, and the quoted literal notation of configuration strings.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace node {

// The 7-bit stand-in for a line-drawing character 0xB3..0xE1 ("|", "+", "-" ...);
// 0 for any character outside that range.
char LineDrawAscii(unsigned char c);

// Removes escape sequences: "\x1B[" up to the first of A B H J R f k m n r s goes;
// "\x1B[" n "C" becomes n spaces and "\x1B[" n "D" n backspaces; a backspace of the
// text becomes "\b \b".  The result is cut to maxLength.
std::string StripAnsi(std::string_view text, std::size_t maxLength = 255);

// Replaces every character 128..255 by 7-bit text ("aa" for 0x86, "|" for 0xB3 ...).
// The result is cut to maxLength.
std::string ToAscii(std::string_view text, std::size_t maxLength = 255);

// Reads the literal notation: quoted runs are taken as they stand, two double quotes
// outside a run are one double quote, "#" and decimal digits is that character code,
// anything else outside a run is ignored.
std::string ParseLiteral(std::string_view text);
// The reverse: printable runs in double quotes, a double quote as two double quotes,
// control characters as "#" and their code.
std::string MakeLiteral(std::string_view text);

}  // namespace node
