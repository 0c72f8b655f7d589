// The numbered system texts of the current language: every prompt and message a
// caller sees.  Texts hold the insertion markers "&&", "&1".."&4" that the caller of
// SystemText fills with InsertIdx before printing.
//
// Write text and help numbers as literals in these calls - SystemText(130),
// SystemTextChar(40, 1), ShowHelp(71), and TermSystemText(125) in the terminal
// layer - and wrap a number that is passed on to another routine in TextNo(...) or
// HelpNo(...): a test finds every number the program uses this way and checks that
// the English language file has it.
#pragma once
#include <cstdint>
#include <string>

namespace node {

// Marks a literal text number that is handed to another routine.
constexpr int TextNo(int number) { return number; }
// Marks a literal help number that is handed to another routine (ComReadLine ...).
constexpr std::uint16_t HelpNo(std::uint16_t number) { return number; }

// Gives the terminal output layer its system texts and its key source (done by the
// first LoadLanguage, at take-up).
void ConnectTextAndKeyLayers();

// Loads language <letter> (MENUS/LUMATEXT.<letter>) with the texts for the current
// user's graphics setting, unless it is the current language already.  True when the
// language's texts are in the store; false for "?", "*" and a missing file (the
// caller then loads "E").
bool LoadLanguage(char letter);

// Text <number>.  A missing text is logged and shown to the caller as "System text
// #nnn is missing!" in blinking red, and the result is empty.
std::string SystemText(int number);

// The character at 1-based position of text <number>; 0 when there is none.
char SystemTextChar(int number, int position);

// Sends the help lines of help number <number> to the caller, or text 201 when the
// language has none.
void ShowHelp(int number);

}  // namespace node
