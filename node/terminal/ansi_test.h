// The terminal test: does the caller's terminal answer a cursor position request?
#pragma once
#include <string_view>

namespace node {

// True when the line is not remote (the console understands ANSI) or when the caller
// answers "\x1B[6n" within 2.5 seconds with "\x1B[..." (keys typed around it do not
// hide it); otherwise the echo of the request is rubbed out and the answer is false.
// The wait ends as soon as a whole answer is in.
bool AnsiTest();
// The same; escTyped tells whether the caller pressed Esc before or around the answer
// (what else was typed meanwhile is dropped).
bool AnsiTest(bool& escTyped);

// After the ANSI test, when the terminal answered it (else the code page): does the terminal take UTF-8?  One two-byte UTF-8
// character is written at the start of the line and the cursor position asked; a
// cursor one column on is a UTF-8 terminal, two columns on (or no answer within
// four times the ANSI test's answer time, at least 0.4 and at most 2.5 seconds) one
// that takes bytes as characters.  The character is rubbed out again; escTyped is
// set when the caller pressed Esc meanwhile.  Sets DetectedCharset and CurrentCharset.
void CharsetTest(bool& escTyped);

// Whether bytes read from the line hold an Esc of the caller's own: one that starts
// no "ESC [" sequence of the terminal.
bool HoldsTypedEsc(std::string_view bytes);

}  // namespace node
