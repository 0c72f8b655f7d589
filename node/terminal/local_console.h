// Local console routines: the sysop's screen and keyboard of the node.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

extern std::uint8_t ConAttr;  // attribute of blanks when the console is cleared

// Writes board text (ANSI sequences are interpreted) to the console.
void ConWrite(std::string_view s);
void ConWriteln(std::string_view s);
// True when a key (or the second half of an extended key) waits.
bool ConKeyPressed();
// The next key, waiting for one: an extended key gives 0, and its scan code on the
// next call.
std::uint8_t ConReadKey();
void ConClrScr();
// Reads a line typed at the console with echo (at most 126 characters), as the
// process's standard input: BS edits, Enter ends it.
std::string ConReadln();
// Cursor position, 1-based.
void ConGotoXY(int col, int row);
std::uint8_t ConWhereX();
std::uint8_t ConWhereY();

// Forgets a held scan code (tests, and a new console).
void ConResetKeys();

}  // namespace node
