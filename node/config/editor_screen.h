// What every screen of the configuration editor shares: the frame, the key loop and
// the field input.  All output goes through ComPrint, so the screens look the same at
// the node's console and on a sysop's ANSI terminal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "node/terminal/key_buffers.h"
#include "node/terminal/prompts.h"

namespace node {

inline constexpr std::string_view ValueColour = "\x1B[0;1;33m";  // bright yellow
inline constexpr std::uint8_t KeyEscape = 27;
inline constexpr std::uint8_t KeyEnter = 13;
// The extended keys (KeyUp, KeyDown, KeyDel) are those of the key layer.
// The column of the boxes' right edge.
inline constexpr std::uint8_t RightEdge = 74;

// The input options of the editor screens: the shared options with the time checks
// off, taken when the Configure System menu opens.
extern InputOptions EditorInput;

// Title line at row 1, the line of 74 horizontal line characters at row 2.
void DrawFrame(std::string_view title);
// Prints text at column x, row y.
void PrintAt(std::uint8_t x, std::uint8_t y, std::string_view text);
// The cursor rests at column 75 of row 24 while the screen waits for a key.
void ParkCursor();

// Whether the sysop is still there (the carrier, for a caller's line).
bool EditorGoesOn();
// Waits for a key; false when the carrier is lost first.
bool WaitKey(std::uint8_t& key, bool& extended);

// How a field is typed.
enum class FieldKind { Text, Name, Path };
// Edits a value in place at (x, y): the current value is the default text.  A value
// longer than the room left of the boxes' edge scrolls within it.
std::string EditText(std::uint8_t x, std::uint8_t y, std::string_view value, std::uint8_t maxLength,
                     FieldKind kind = FieldKind::Text);

// Edits a number in place.  The answer keeps the low bits of the field (mask); a
// stored value outside lo..hi is refused with a text saying the range, and the
// prompt comes again while the sysop is there.  width 2 shows two digits.
std::uint32_t EditNumber(std::uint8_t x, std::uint8_t y, std::uint32_t value, std::uint8_t maxLength,
                         std::uint32_t mask, std::uint32_t lo, std::uint32_t hi, int width = 0);

}  // namespace node
