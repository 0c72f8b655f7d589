// The entry into the script interpreter for the menus and the call's fixed points:
// a script is a file of the board's SCRIPTS directory, run when it is there.
#pragma once
#include <string>

namespace node {

// Runs the script file name (in the scripts directory, "M-NEWS.E").  False when there
// is no such script; the caller then takes its own way.  Until the board has a script
// interpreter (ScriptRunner of the login), a script file found is not run either
// and the answer is false as well.
bool RunScript(const std::string& name);

}  // namespace node
