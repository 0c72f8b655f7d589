// The small string routines every part of the node program uses.  Texts are 8-bit
// board text (code page 437/865); positions count from 1 where a routine takes one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_case.h"
#include "common/text_insert.h"

namespace node {

inline constexpr std::size_t MaxText = 255;

// The first width characters when text is at least that long; otherwise text and fill
// characters up to the width.  PadRight("", n, ' ') makes a run of n spaces.
std::string PadRight(std::string_view text, std::size_t width, char fill = ' ');
// Fill characters in front up to the width; the result is then cut to the width.
std::string PadLeft(std::string_view text, std::size_t width, char fill = ' ');
// (width - length) / 2 fill characters in front, nothing behind.
std::string Center(std::string_view text, std::size_t width, char fill = ' ');
// Removes ch from both ends.
std::string Trim(std::string_view text, char ch = ' ');

// a..z and the three national letters of code page 865 to upper case; all else unchanged.
inline unsigned char UpCase(unsigned char c) { return luma::UpCaseChar(c); }
inline char UpCase(char c) { return static_cast<char>(luma::UpCaseChar(static_cast<unsigned char>(c))); }
inline unsigned char LowCase(unsigned char c) { return luma::LowCaseChar(c); }
inline char LowCase(char c) { return static_cast<char>(luma::LowCaseChar(static_cast<unsigned char>(c))); }

// 0 for an empty text, else 1 plus the number of delimiters in it.
std::size_t WordCount(std::string_view text, char delimiter = ' ');

// Takes the next parameter off a command line: spaces at both ends are dropped; a word
// in double quotes runs to the closing quote (or the end) and loses its quotes;
// otherwise the word ends before the first space or ";".  The word and the character
// that ended it are removed from text; the word is cut to maxLength.
std::string NextParam(std::string& text, std::size_t maxLength = MaxText);

// True when part occurs in text.
bool Contains(std::string_view part, std::string_view text);

// The text before the first end character (the whole text when there is none).
std::string Between(std::string_view text, int startPosition, char endChar);
// The text between the first start character and the first end character after it
// (to the end when there is none); empty when start does not occur.
std::string Between(std::string_view text, char startChar, char endChar);

// Text with every placeholder ("&&", "&1" ...) replaced by value, cut to 255: the
// library's STRINSERTIDX.
using luma::InsertIdx;

// The first character, or 0 for an empty text.
char FirstChar(std::string_view text);
// True when the text starts with "Y" or "y"; anything else is no.
bool YesNo(std::string_view text);
// "Y" or "N".
std::string YN(bool value);

// Sum of position times character code over the text, modulo 65536.
std::uint16_t NameHash(std::string_view text);

// "?" matches any one character and "*" any run; case is significant.  An empty name
// or pattern never matches; "*" alone matches every other name.
bool WildMatch(std::string_view name, std::string_view pattern);

// Mode A: equal ignoring case; F: name starts with pattern, ignoring case; W: WildMatch
// ignoring case; a, f, w: the same with case.  Any other mode: false.
bool NameMatch(std::string_view pattern, std::string_view name, char mode);

// Text a caller supplied (a description, a subject, a message's text, a name, a city,
// a node message, a chat line), made fit for other callers' screens: every control
// character goes (ESC, BEL, BS, LF, DEL ...; a cursor or screen sequence "ESC [ ...
// letter" whole), except the board's own colour codes, "ESC [" digits and ";" then
// "m", and, with keepCr, CR, which separates the lines of a message's text.  Bytes of
// 128 and above are the code page's letters and stay.
std::string CallerText(std::string_view text, bool keepCr = false);

}  // namespace node
