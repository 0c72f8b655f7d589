// Starting an external program and waiting for it.
#pragma once
#include <string>
#include <vector>

namespace node {

// Runs program with its arguments, each passed to it as it is (never pasted into a
// shell line, so no argument can become a command), and waits for its end.  A
// program name without "/" is looked up along PATH.  True when it could be started.
bool RunProgram(const std::string& program, const std::vector<std::string>& args = {});

}  // namespace node
