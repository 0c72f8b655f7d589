// Start-up output on the local console: the progress line that successive checks
// overwrite, and whole lines.  When the console is no terminal (a node started by a
// service manager or a script) the same text also goes to standard output, so that
// start-up messages are never lost.
#pragma once
#include <string_view>

namespace node {

// Shows text and a carriage return, blanking what remains of a longer previous check.
void ShowCheck(std::string_view text);
// Blanks the check line and forgets its length.
void ClearCheck();
// Writes text and CR LF.
void StartupLine(std::string_view text);
// Writes text without a line end (a prompt).
void StartupText(std::string_view text);

}  // namespace node
