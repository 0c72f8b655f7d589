#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fd.h"
#include "platform/line.h"
#include "platform/telnet.h"

namespace plat {
namespace {

using Ms = std::uint64_t;
constexpr Ms kNever = UINT64_MAX;

Ms Now() {
    return static_cast<Ms>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count());
}

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kPumpChunk = 256 * 1024;
constexpr std::size_t kBufferCap = 256 * 1024;
// A transfer streams in small writes (sz writes each 1 KB sub-packet on its own).  While
// bytes flow one way only, the pump lets them gather this long before it takes them,
// instead of waking for every write; a read this big shows it is behind and goes on.
constexpr long kGatherNs = 400 * 1000;
constexpr std::size_t kGatherEnough = 128 * 1024;
constexpr int kStreamingRounds = 2;
constexpr std::uint64_t kDefaultOutputLimit = 1024 * 1024;
constexpr Ms kTermGraceMs = 2000;     // SIGTERM, then SIGKILL this much later
constexpr Ms kLostGraceMs = 5000;     // after the caller left, SIGHUP, then SIGKILL
constexpr Ms kLostSettleMs = 1000;    // after the caller left, time to end by itself first
constexpr Ms kFinalFlushMs = 10000;   // output left when the program ends

// A byte queue that is filled at the back and drained at the front.
class Bytes {
public:
    std::size_t Size() const { return data_.size() - head_; }
    bool Empty() const { return Size() == 0; }
    const char* Front() const { return data_.data() + head_; }
    std::string& Back() {
        if (head_ > 0 && head_ >= data_.size() / 2) {
            data_.erase(0, head_);
            head_ = 0;
        }
        return data_;
    }
    void Consume(std::size_t n) {
        head_ += n;
        if (head_ == data_.size()) Clear();
    }
    void Clear() {
        data_.clear();
        head_ = 0;
    }

private:
    std::string data_;
    std::size_t head_ = 0;
};

bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Moves bytes between the program's end (a socket or a pseudo-terminal master) and the
// line, through the telnet coder when the line is a telnet connection.
struct Pump {
    UniqueFd prog;
    int conn = -1;
    TelnetCodec* telnet = nullptr;
    Bytes toProg, toConn;
    bool progEof = false;
    bool lost = false;
    std::vector<std::uint8_t> buf;  // kPumpChunk once the pump runs

    // Both return how many bytes they took.
    std::size_t FromConn() {
        std::size_t took = 0;
        while (toProg.Size() < kBufferCap && !lost) {
            ssize_t n = ::recv(conn, buf.data(), buf.size(), MSG_DONTWAIT);
            if (n > 0) {
                took += static_cast<std::size_t>(n);
                std::span<const std::uint8_t> in{buf.data(), static_cast<std::size_t>(n)};
                if (telnet) telnet->Decode(in, toProg.Back(), toConn.Back(), TelnetCodec::CrFold::Rfc);
                else toProg.Back().append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
                if (static_cast<std::size_t>(n) < buf.size()) return took;  // drained: the next poll tells
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && WouldBlock()) return took;
            if (n < 0 && errno == ENOTSOCK) {  // a serial device handed over through a pseudo-terminal
                n = ::read(conn, buf.data(), buf.size());
                if (n > 0) {
                    took += static_cast<std::size_t>(n);
                    toProg.Back().append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
                    continue;
                }
                if (n < 0 && (WouldBlock() || errno == EINTR)) return took;
            }
            LineGone();
            return took;
        }
        return took;
    }

    std::size_t FromProg() {
        std::size_t took = 0;
        while (prog && !progEof && toConn.Size() < kBufferCap) {
            ssize_t n = ::read(prog.Get(), buf.data(), buf.size());
            if (n > 0) {
                took += static_cast<std::size_t>(n);
                if (lost) continue;
                std::span<const std::uint8_t> out{buf.data(), static_cast<std::size_t>(n)};
                if (telnet) TelnetCodec::Encode(out, toConn.Back());
                else toConn.Back().append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
                if (static_cast<std::size_t>(n) < buf.size()) return took;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && WouldBlock()) return took;
            progEof = true;  // end of file, or EIO from a pseudo-terminal whose program ended
        }
        return took;
    }

    void ToProg() {
        while (prog && !toProg.Empty()) {
            // send() so that a program that has gone cannot raise SIGPIPE in the node.
            ssize_t n = ::send(prog.Get(), toProg.Front(), toProg.Size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && errno == ENOTSOCK) n = ::write(prog.Get(), toProg.Front(), toProg.Size());
            if (n > 0) {
                toProg.Consume(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && WouldBlock()) return;
            toProg.Clear();  // the program closed its input
            return;
        }
    }

    void ToConn() {
        while (!lost && !toConn.Empty()) {
            ssize_t n = ::send(conn, toConn.Front(), toConn.Size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && errno == ENOTSOCK) n = ::write(conn, toConn.Front(), toConn.Size());
            if (n > 0) {
                toConn.Consume(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && WouldBlock()) return;
            LineGone();
            return;
        }
    }

    void LineGone() {
        // Like a carrier drop.  The program's end stays open for a moment, what it writes
        // is dropped: a transfer that was just finishing (the caller hung up as soon as
        // the last file was in) ends with its own exit code, not with a broken pipe.
        lost = true;
        toConn.Clear();
        toProg.Clear();
    }
};

// Copies what the program prints (without a line) to the output file, up to its limit.
struct OutputSink {
    UniqueFd pipe;
    UniqueFd file;
    std::uint64_t left = 0;

    void Drain() {
        char buf[kChunk];
        while (pipe) {
            ssize_t n = ::read(pipe.Get(), buf, sizeof buf);
            if (n > 0) {
                std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(n)));
                if (file && keep > 0 && ::write(file.Get(), buf, keep) > 0) left -= keep;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && WouldBlock()) return;
            pipe.Reset();
        }
    }
};

int PidFdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// A door finds the terminal a terminal program would give it (line editing, echo, CR
// read as end of line) in the size of the board's screen; one that wants raw bytes
// sets that itself, as on a serial port.
void SetScreenSize(int fd) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(fd, TIOCSWINSZ, &ws);
}

}  // namespace

std::vector<std::string> CommandProcessorArgs(const std::string& commandText) {
    const char* comspec = std::getenv("COMSPEC");
    return {comspec && *comspec ? comspec : "/bin/sh", "-c", commandText};
}

std::vector<std::string> CommandFileArgs(const std::string& commandFile, const std::vector<std::string>& args) {
    const char* comspec = std::getenv("COMSPEC");
    std::vector<std::string> argv{comspec && *comspec ? comspec : "/bin/sh", commandFile};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

ProgramResult RunProgram(const ProgramRun& run) {
    ProgramResult result;
    if (run.Args.empty()) return result;

    UniqueFd devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    OutputSink sink;
    sink.left = run.OutputLimit ? run.OutputLimit : kDefaultOutputLimit;
    int outPipe[2];
    if (!devNull || ::pipe2(outPipe, O_CLOEXEC) != 0) return result;
    sink.pipe.Reset(outPipe[0]);
    UniqueFd outWrite(outPipe[1]);
    SetNonBlocking(sink.pipe.Get(), true);
    if (!run.OutputFile.empty())
        sink.file.Reset(::open(run.OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));

    // The program's standard handles.
    int childIn = devNull.Get(), childOut = sink.file ? outWrite.Get() : devNull.Get(), childErr = childOut;
    if (!sink.file) childErr = devNull.Get();
    Pump pump;
    UniqueFd childEnd;
    bool pty = false;
    int directFd = -1, directFlags = -1;
    LineHandover line = (run.Use != LineUse::None && run.TheLine) ? run.TheLine->Handover() : LineHandover{};
    if (line.Fd >= 0) {
        bool tty = ::isatty(line.Fd) != 0;
        if (!line.Telnet && (tty || run.Use == LineUse::Transfer)) {
            // A serial line or a plain TCP connection: the program takes it as it is.
            directFd = line.Fd;
            directFlags = ::fcntl(directFd, F_GETFL);
            SetNonBlocking(directFd, false);
            childIn = childOut = directFd;
        } else if (run.Use == LineUse::Transfer) {
            int sv[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return result;
            pump.prog.Reset(sv[0]);
            childEnd.Reset(sv[1]);
            int size = 1 << 20;
            for (int end : sv) {
                ::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
                ::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
            }
        } else {
            int master = -1, slave = -1;
            if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return result;
            pump.prog.Reset(master);
            childEnd.Reset(slave);
            ::fcntl(master, F_SETFD, FD_CLOEXEC);
            ::fcntl(slave, F_SETFD, FD_CLOEXEC);
            SetScreenSize(slave);
            pty = true;
        }
        if (pump.prog) {
            pump.buf.resize(kPumpChunk);
            SetNonBlocking(pump.prog.Get(), true);
            pump.conn = line.Fd;
            pump.telnet = line.Telnet;
            childIn = childOut = childEnd.Get();
            if (pty) childErr = childEnd.Get();
        }
    }

    std::vector<char*> argv;
    for (const std::string& a : run.Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* workDir = run.WorkDir.empty() ? nullptr : run.WorkDir.c_str();
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return result;
    UniqueFd errRead(errPipe[0]), errWrite(errPipe[1]);

    pid_t pid = ::fork();
    if (pid == 0) {
        // The child: its own session (so the watchdog can end everything it started),
        // the standard handles, the working directory, default signals.
        ::setsid();
        if (pty) ::ioctl(childIn, TIOCSCTTY, 0);
        int in = ::fcntl(childIn, F_DUPFD_CLOEXEC, 10), out = ::fcntl(childOut, F_DUPFD_CLOEXEC, 10),
            err = ::fcntl(childErr, F_DUPFD_CLOEXEC, 10);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
#ifdef SYS_close_range
        ::syscall(SYS_close_range, 3u, ~0u, 1u << 2);  // CLOSE_RANGE_CLOEXEC: the node's files stay its own
#endif
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        int e = 0;
        if (workDir && ::chdir(workDir) != 0) e = errno;
        if (e == 0) {
            ::execvp(argv[0], argv.data());
            e = errno;
        }
        ssize_t w = ::write(errPipe[1], &e, sizeof e);
        (void)w;
        ::_exit(127);
    }
    errWrite.Reset();
    childEnd.Reset();
    outWrite.Reset();
    if (pid < 0) {
        if (directFd >= 0) ::fcntl(directFd, F_SETFL, directFlags);
        return result;
    }
    int execErr = 0;
    ssize_t got;
    do got = ::read(errRead.Get(), &execErr, sizeof execErr);
    while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof execErr)) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (directFd >= 0) ::fcntl(directFd, F_SETFL, directFlags);
        return result;  // could not be started
    }
    result.Started = true;

    UniqueFd pidFd(PidFdOpen(pid));
    const Ms start = Now();
    Ms deadline = run.TimeLimitMs ? start + run.TimeLimitMs : kNever;
    Ms killAt = kNever;
    Ms hangUpAt = kNever;
    bool exited = false;
    int status = 0;
    const bool pumping = static_cast<bool>(pump.prog);

    // On a transfer, rounds in a row in which bytes came from one side only (> 0 the
    // program, < 0 the line): a stream, whose bytes may gather for a moment.
    const bool gather = pumping && run.Use == LineUse::Transfer;
    int streak = 0;
    bool pause = false;
    bool reaped = true;
    bool childMayHaveEnded = true;
    for (;;) {
        if (childMayHaveEnded || !pidFd) {
            pid_t w = ::waitpid(pid, &status, WNOHANG);
            if (w == pid) exited = true;
            if (w < 0 && errno == ECHILD) {  // SIGCHLD ignored: the child is gone, its exit code lost
                reaped = false;
                exited = true;
            }
            if (exited) break;
        }
        Ms now = Now();
        if (now >= deadline) {
            // The watchdog: the program outlived its time.
            result.TimedOut = true;
            ::kill(-pid, SIGTERM);
            deadline = kNever;
            killAt = now + kTermGraceMs;
        }
        if (pumping && pump.lost && !result.LineLost) {
            result.LineLost = true;
            hangUpAt = now + kLostSettleMs;
        }
        if (now >= hangUpAt) {
            // Still running once the caller has gone: its end is closed and it is hung up on.
            hangUpAt = kNever;
            pump.prog.Reset();
            ::kill(-pid, SIGHUP);
            killAt = std::min(killAt, now + kLostGraceMs);
        }
        if (now >= killAt) {
            ::kill(-pid, SIGKILL);
            killAt = kNever;
        }

        pollfd fds[5];
        int nfds = 0;
        int iSink = -1, iProg = -1, iConn = -1;
        if (pidFd) fds[nfds++] = {pidFd.Get(), POLLIN, 0};
        if (sink.pipe) {
            iSink = nfds;
            fds[nfds++] = {sink.pipe.Get(), POLLIN, 0};
        }
        if (pumping && pump.prog) {
            short ev = 0;
            if (!pump.progEof && pump.toConn.Size() < kBufferCap) ev |= POLLIN;
            if (!pump.toProg.Empty()) ev |= POLLOUT;
            iProg = nfds;
            fds[nfds++] = {pump.prog.Get(), ev, 0};
        }
        if (pumping && !pump.lost) {
            short ev = 0;
            if (pump.toProg.Size() < kBufferCap) ev |= POLLIN;
            if (!pump.toConn.Empty()) ev |= POLLOUT;
            iConn = nfds;
            fds[nfds++] = {pump.conn, ev, 0};
        }
        Ms wake = std::min({deadline, killAt, hangUpAt});
        int timeout = wake == kNever ? -1 : static_cast<int>(std::min<Ms>(wake > now ? wake - now : 0, INT_MAX));
        if (!pidFd) timeout = timeout < 0 ? 50 : std::min(timeout, 50);
        if (pause) {
            timespec gatherTime{0, kGatherNs};
            ::nanosleep(&gatherTime, nullptr);
        }
        int ready = ::poll(fds, static_cast<nfds_t>(nfds), timeout);
        if (ready < 0 && errno != EINTR) break;
        childMayHaveEnded = ready < 0 || (pidFd && fds[0].revents != 0);

        if (iSink >= 0 && fds[iSink].revents) sink.Drain();
        std::size_t fromConn = 0, fromProg = 0;
        if (iConn >= 0 && fds[iConn].revents & (POLLIN | POLLHUP | POLLERR)) fromConn = pump.FromConn();
        if (iProg >= 0 && fds[iProg].revents & (POLLIN | POLLHUP | POLLERR)) fromProg = pump.FromProg();
        if (pumping) {
            pump.ToProg();
            pump.ToConn();
        }
        if (gather) {
            if (fromProg > 0 && fromConn == 0) streak = std::max(streak, 0) + 1;
            else if (fromConn > 0 && fromProg == 0) streak = std::min(streak, 0) - 1;
            else if (fromProg > 0 || fromConn > 0) streak = 0;
            const std::size_t took = fromProg + fromConn;
            pause = std::abs(streak) >= kStreamingRounds && took > 0 && took < kGatherEnough;
        }
    }

    // The program has ended: what it wrote before it ended still goes to the caller.
    sink.Drain();
    if (pumping && !result.TimedOut) {
        const Ms until = Now() + kFinalFlushMs;
        while (!pump.lost && Now() < until) {
            pump.FromProg();
            pump.ToConn();
            if (pump.toConn.Empty() && (pump.progEof || !pump.prog)) break;
            if (pump.toConn.Empty()) {
                // Nothing more waits at once: whatever still holds the program's end open
                // (a child it left behind) does not keep the node.
                pollfd p{pump.prog.Get(), POLLIN, 0};
                if (::poll(&p, 1, 0) <= 0) break;
                continue;
            }
            pollfd p{pump.conn, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
    if (directFd >= 0) ::fcntl(directFd, F_SETFL, directFlags);
    result.LineLost = result.LineLost || pump.lost;

    if (!reaped) return result;
    if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.ExitCode = 128 + WTERMSIG(status);
    return result;
}

}  // namespace plat
