#include "platform/chat_pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/clock.h"

namespace plat {

bool MakeChatPipe(const std::string& path) {
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0660) == 0;
}

UniqueFd OpenChatPipeForReading(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

UniqueFd OpenChatPipeForWriting(const std::string& path) {
    // O_NONBLOCK: ENXIO at once instead of waiting for a reader.
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
}

bool RemoveChatPipe(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool IsChatPipe(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

std::size_t ReadChatPipe(int fd, std::span<std::uint8_t> out) {
    if (fd < 0 || out.empty()) return 0;
    for (;;) {
        const ssize_t n = ::read(fd, out.data(), out.size());
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

PipeWrite WriteChatPipe(int fd, std::uint8_t byte) {
    if (fd < 0) return PipeWrite::Closed;
    // A pipe without reader raises SIGPIPE for the writing thread: held back here,
    // and taken away again when this write raised it.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    ssize_t n = 0;
    do n = ::write(fd, &byte, 1);
    while (n < 0 && errno == EINTR);
    const int error = errno;
    if (n < 0 && error == EPIPE && !wasPending) {
        const timespec none{0, 0};
        while (::sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (n == 1) return PipeWrite::Written;
    return error == EAGAIN ? PipeWrite::Full : PipeWrite::Closed;
}

PipeWait WaitChatPipe(int pipe, std::initializer_list<int> others, std::uint32_t ms) {
    if (FakeMsActive()) {
        SleepMs(ms);
        return PipeWait::Quiet;
    }
    pollfd set[8];
    nfds_t n = 0;
    if (pipe >= 0) set[n++] = pollfd{pipe, POLLIN, 0};
    for (int fd : others)
        if (fd >= 0 && n < 8) set[n++] = pollfd{fd, POLLIN, 0};
    if (n == 0) {
        SleepMs(ms);
        return PipeWait::Quiet;
    }
    const std::uint32_t start = NowMs();
    int r = 0;
    do r = ::poll(set, n, static_cast<int>(ms));
    while (r < 0 && errno == EINTR);
    if (r <= 0) return PipeWait::Quiet;
    for (nfds_t i = 0; i < n; ++i)
        if (set[i].revents & POLLIN) return PipeWait::Input;
    if (pipe >= 0 && (set[0].revents & POLLHUP)) return PipeWait::Closed;
    // Another descriptor whose other side is gone answers at once for ever: the rest
    // of the time is slept, as a quiet wait would.
    const std::uint32_t spent = ElapsedMs(start);
    if (spent < ms) SleepMs(ms - spent);
    return PipeWait::Quiet;
}

}  // namespace plat
