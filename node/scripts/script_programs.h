// External programs started by scripts: "@run" with an argument vector, "@rundos"
// through the command processor.
#pragma once
#include <string>
#include <string_view>

namespace node {

// Runs the program of the unexpanded rest of a "@run" line: its words are taken first
// and each is expanded on its own, so a value (a caller's answer in "&1") is always
// exactly one argument.  Waits for the program.
void ScriptRun(const std::string& rawRest);

// Runs the unexpanded rest of a "@rundos" line through the command processor; every
// value the macros put in is quoted for the shell, so it stays one word and never
// becomes shell syntax.  A line that does not fit with its quoted values is not run.
void ScriptRunShell(const std::string& rawRest);

// text in single quotes for a POSIX shell.
std::string ShellQuote(std::string_view text);

}  // namespace node
