// The board's 8-bit text (code page 865, a variant of 437) against Unicode, for the
// console edge: what the board writes is drawn right on a UTF-8 terminal, and what
// the sysop types there arrives as board bytes.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The character a text screen shows for the byte (glyphs for the control bytes).
char16_t CodePageToUnicode(std::uint8_t c);
// Appends the byte's character as UTF-8.
void AppendUtf8(std::string& out, std::uint8_t c);
// The byte for a character, -1 when the code page has none.  Below 0x80 the byte
// is the character itself.
int UnicodeToCodePage(char32_t u);

}  // namespace plat
