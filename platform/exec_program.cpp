#include "platform/exec_program.h"

#include <unistd.h>

#include <cerrno>

namespace plat {

int ExecProgram(const std::vector<std::string>& args, const std::string& workDir) {
    if (args.empty()) return EINVAL;
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) return errno;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    return errno;
}

}  // namespace plat
