// A program run on the console's terminal as its foreground job.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/exec_program.h"

namespace plat {
namespace {

// Makes pgrp the terminal's foreground group; a background process may do so only
// with SIGTTOU ignored.
void GiveTerminalTo(pid_t pgrp) {
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGTTOU, &ignore, &before);
    ::tcsetpgrp(STDIN_FILENO, pgrp);
    ::sigaction(SIGTTOU, &before, nullptr);
}

}  // namespace

int ConsoleRunProgram(const std::vector<std::string>& args, const std::string& workDir) {
    if (!ConsoleIsTerminal() || args.empty()) return -1;
    // Job control only works on the node's controlling terminal; on any other
    // terminal no key sends signals, and the program simply shares the node's group.
    const bool jobControl = ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
    ConsoleRestore();
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ConsoleResume();
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (jobControl) {
            ::setpgid(0, 0);
            GiveTerminalTo(::getpid());
        }
        PrepareChildForExec();
        const int e = ExecProgram(args, workDir);
        ssize_t w = ::write(errPipe[1], &e, sizeof e);
        (void)w;
        ::_exit(127);
    }
    ::close(errPipe[1]);
    int code = -1;
    if (pid > 0) {
        if (jobControl) {
            ::setpgid(pid, pid);  // also here, so the hand-over below never races the child
            GiveTerminalTo(pid);
        }
        int execErr = 0;
        ssize_t got;
        do got = ::read(errPipe[0], &execErr, sizeof execErr);
        while (got < 0 && errno == EINTR);
        int status = 0;
        pid_t r;
        do r = ::waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(sizeof execErr) && r == pid)
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (jobControl) GiveTerminalTo(::getpgrp());
    }
    ::close(errPipe[0]);
    ConsoleResume();
    return code;
}

}  // namespace plat
