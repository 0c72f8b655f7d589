/*
 * Replaces the process image with another program, after an optional change of directory, and
 * resets a forked child's signal state before such an exec.
 */
#include "platform/exec_program.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

int ExecProgram(const std::vector<std::string>& args, const std::string& workDir) {
    if (args.empty()) return EINVAL;
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) return errno;
    // execvp wants writable char pointers, so the arguments are copied into strings this function
    // owns.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    // execvp returns only on failure, leaving errno set.
    return errno;
}

void PrepareChildForExec() {
#ifdef SYS_close_range
    ::syscall(SYS_close_range, 3u, ~0u, 1u << 2);  // CLOSE_RANGE_CLOEXEC
#endif
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD})
        ::signal(sig, SIG_DFL);
}

}  // namespace plat
