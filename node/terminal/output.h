// All output to the caller and the local console: ComPrint and the screen
// operations built on it, the page prompt, the colour query and the file viewer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

void ComPrint(std::string_view text);
void ComPrintln(std::string_view text);
void ComPrintLF();
// Page prompt: true = go on, false = stop.
bool More();
// The SGR sequence that re-creates CurColour.
std::string ANSIColorStr();
void ComGotoXY(std::uint8_t x, std::uint8_t y);
void ComCurRight(std::uint8_t n);
void ComClrScr();
void ComBox(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
// What a shown file is: a screen of the board (menus, bulletins, help) whose text
// macros are filled in, or a plain text such as a log, which may hold what callers
// typed and is shown exactly as it stands.
enum class ShownText { Screen, Plain };
// Shows a text file; nothing when it is missing.  False when there was no file to show.
bool ComShowFile(const std::string& fileName, ShownText kind = ShownText::Screen);

}  // namespace node
