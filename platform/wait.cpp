/*
 * Waits in poll until one of up to eight descriptors has input or the time is up, or checks one
 * descriptor at once; with the tests' fake clock it only sleeps.
 */
#include "platform/wait.h"

#include <poll.h>

#include "platform/clock.h"

namespace plat {

bool WaitForInput(std::initializer_list<int> fds, std::uint32_t ms) {
    if (FakeMsActive()) {
        SleepMs(ms);
        return false;
    }
    pollfd set[8];
    nfds_t n = 0;
    for (int fd : fds)
        if (fd >= 0 && n < 8) set[n++] = pollfd{fd, POLLIN, 0};
    if (n == 0) {
        SleepMs(ms);
        return false;
    }
    std::uint32_t start = NowMs();
    int r = ::poll(set, n, static_cast<int>(ms));
    if (r <= 0) return false;
    for (nfds_t i = 0; i < n; ++i)
        if (set[i].revents & POLLIN) return true;
    // A hang-up woke poll without any input, so the rest of the wait is slept off and a dead peer
    // cannot make a caller spin.
    std::uint32_t spent = ElapsedMs(start);
    if (spent < ms) SleepMs(ms - spent);
    return false;
}

bool InputWaiting(int fd) {
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&p, 1, 0) > 0;
}

}  // namespace plat
