// Replacing the running process by another program, which keeps the process's
// standard input and output (a transfer driver handing its line to lrzsz).
#pragma once
#include <string>
#include <vector>

namespace plat {

// Changes to workDir (when not empty) and runs args[0] (found through PATH without a
// '/') in place of this process.  Returns only when that failed: the system error
// number.
int ExecProgram(const std::vector<std::string>& args, const std::string& workDir);

// In a child between fork and exec: no signal blocked, the usual signals back to their
// defaults, and every descriptor above the standard three closed at the exec, so the
// node's files stay its own.
void PrepareChildForExec();

}  // namespace plat
