// External programs started by scripts: "@run" with an argument vector, "@rundos"
// through the command processor.
#pragma once
#include <string>

namespace node {

// Runs the program of the unexpanded rest of a "@run" line: its words are taken first
// and each is expanded on its own, so a value (a caller's answer in "&1") is always
// exactly one argument.  The program's own word may hold no code.  Waits for the
// program.
void ScriptRun(const std::string& rawRest);

// Runs the unexpanded rest of a "@rundos" line through the command processor: every
// code on the line becomes a reference to a positional parameter ("${1}" for the first
// value, quoted to suit the quotes around the code) and the values follow the line as
// the processor's arguments, so no value is ever read as shell syntax.  A line that
// does not fit with its references is not run.
void ScriptRunShell(const std::string& rawRest);

}  // namespace node
