// The caller's command line: the words still to be processed, read at a prompt and
// taken word by word by the menus and by every command that wants an answer, so a
// caller can type a command with all its answers on one line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// The words still to be processed (at most 255 characters) and the word taken last.
extern std::string CommandLine;
extern std::string CurrentWord;
// Counts the times the command line was read from the caller or cleared: words that a
// script put in front of it belong to the command during which it did so.
extern std::uint32_t CommandLineGeneration;

// ZGlobal.GetCom: reads a line after prompt (empty default, at most 80 characters,
// help number help, the shared input options); the line replaces the command line.
void GetCom(std::string_view prompt, std::uint16_t help);

// Takes the next word off the command line into CurrentWord; "" when none is left.
const std::string& TakeWord();

// Forgets the words still to be processed.
void ClearCommandLine();

// InputWidth: the room for a line input on the local console's line, 74 less its
// cursor column.
std::uint8_t InputWidth();

}  // namespace node
