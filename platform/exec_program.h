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

}  // namespace plat
