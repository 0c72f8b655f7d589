/*
 * Forks children that run a function under an alarm limit, and waits for them or kills them.
 * ProcessSignal is a pipe made before the fork, so parent and child both hold its two ends and a
 * byte written by one wakes the other.
 */
#include "support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

int StartChild(const std::function<int()>& body, unsigned limitSeconds) {
    std::fflush(nullptr);  // nothing buffered is printed twice
    const pid_t pid = fork();
    if (pid == 0) {
        // If the body outlives the alarm, SIGALRM ends the child and WaitChild reports 128 plus
        // that signal.
        alarm(limitSeconds);
        const int rc = body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and destructors of the state copied from the parent, so
        // the flush just above is the only one.
        _exit(rc);
    }
    return pid;
}

int WaitChild(int pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void KillChild(int pid) { kill(pid, SIGKILL); }

ProcessSignal::ProcessSignal() {
    // If pipe fails, both ends are -1, and poll ignores a negative descriptor, so Wait then
    // returns false after its timeout.
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
}

ProcessSignal::~ProcessSignal() {
    close(fds_[0]);
    close(fds_[1]);
}

void ProcessSignal::Post() {
    const char c = 1;
    if (write(fds_[1], &c, 1) != 1) std::abort();
}

bool ProcessSignal::Wait(int timeoutMs) {
    pollfd p{fds_[0], POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) return false;
    char c;
    return read(fds_[0], &c, 1) == 1;
}

}  // namespace testsupport
