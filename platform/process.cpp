#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

#include "platform/exec_program.h"
#include "platform/fd.h"
#include "platform/line.h"
#include "platform/line_pump.h"
#include "platform/stop_request.h"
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

// The program's standard handles and what they are made of.  A line the program takes
// as it is gets its file flags back when this goes.
struct ChildHandles {
    UniqueFd devNull;
    UniqueFd outWrite;  // the output pipe's write end
    UniqueFd childEnd;  // the program's end of a socket pair or a pseudo-terminal
    int in = -1, out = -1, err = -1;
    bool pty = false;
    int directFd = -1, directFlags = -1;
    UniqueFd inputFile;

    ChildHandles() = default;
    ChildHandles(const ChildHandles&) = delete;
    ChildHandles& operator=(const ChildHandles&) = delete;
    ~ChildHandles() {
        if (directFd >= 0) ::fcntl(directFd, F_SETFL, directFlags);
    }
};

// Standard input from /dev/null, output (and errors) to the output file when there is
// one, else to /dev/null.
bool SetUpOutput(const ProgramRun& run, ChildHandles& h, OutputSink& sink) {
    h.devNull.Reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
    sink.left = run.OutputLimit ? run.OutputLimit : kDefaultOutputLimit;
    int outPipe[2];
    if (!h.devNull || ::pipe2(outPipe, O_CLOEXEC) != 0) return false;
    sink.pipe.Reset(outPipe[0]);
    h.outWrite.Reset(outPipe[1]);
    SetNonBlocking(sink.pipe.Get(), true);
    if (!run.OutputFile.empty())
        sink.file.Reset(::open(run.OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    h.in = h.devNull.Get();
    if (!run.InputFile.empty()) {
        h.inputFile.Reset(::open(run.InputFile.c_str(), O_RDONLY | O_CLOEXEC));
        if (!h.inputFile) return false;
        h.in = h.inputFile.Get();
    }
    h.out = sink.file ? h.outWrite.Get() : h.devNull.Get();
    h.err = sink.file ? h.out : h.devNull.Get();
    return true;
}

// The caller's line as the program's handles: a serial line or a plain TCP connection
// as it is; a telnet connection or a browser's WebSocket through the pump, over a socket pair for a transfer and
// a pseudo-terminal for a door.
bool SetUpLine(const ProgramRun& run, ChildHandles& h, Pump& pump) {
    const LineHandover line = (run.Use != LineUse::None && run.TheLine) ? run.TheLine->Handover() : LineHandover{};
    if (line.Fd < 0) return true;
    const bool tty = ::isatty(line.Fd) != 0;
    if (!line.Telnet && !line.Web && (tty || run.Use == LineUse::Transfer)) {
        h.directFd = line.Fd;
        h.directFlags = ::fcntl(h.directFd, F_GETFL);
        SetNonBlocking(h.directFd, false);
        h.in = h.out = h.directFd;
        return true;
    }
    if (run.Use == LineUse::Transfer) {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
        pump.prog.Reset(sv[0]);
        h.childEnd.Reset(sv[1]);
        int size = 1 << 20;
        for (int end : sv) {
            ::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
            ::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        }
    } else {
        int master = -1, slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
        pump.prog.Reset(master);
        h.childEnd.Reset(slave);
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        SetScreenSize(slave);
        h.pty = true;
    }
    pump.buf.resize(kPumpChunk);
    SetNonBlocking(pump.prog.Get(), true);
    pump.conn = line.Fd;
    pump.telnet = line.Telnet;
    pump.web = line.Web;
    h.in = h.out = h.childEnd.Get();
    if (h.pty) h.err = h.childEnd.Get();
    return true;
}

// Starts the program in a session of its own (so the watchdog can end everything it
// started) with its handles, working directory and default signals.  -1 when it could
// not be started; the parent's copies of the child's handles are closed either way.
pid_t StartChild(const ProgramRun& run, ChildHandles& h) {
    std::vector<char*> argv;
    for (const std::string& a : run.Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* workDir = run.WorkDir.empty() ? nullptr : run.WorkDir.c_str();
    const rlim_t fileSizeLimit = static_cast<rlim_t>(run.FileSizeLimit);
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return -1;
    UniqueFd errRead(errPipe[0]), errWrite(errPipe[1]);

    pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        if (h.pty) ::ioctl(h.in, TIOCSCTTY, 0);
        int in = ::fcntl(h.in, F_DUPFD_CLOEXEC, 10), out = ::fcntl(h.out, F_DUPFD_CLOEXEC, 10),
            err = ::fcntl(h.err, F_DUPFD_CLOEXEC, 10);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        PrepareChildForExec();
        if (fileSizeLimit > 0) {
            const struct rlimit lim{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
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
    h.childEnd.Reset();
    h.outWrite.Reset();
    if (pid < 0) return -1;
    // The exec closes the error pipe; an error number in it means there was no exec.
    int execErr = 0;
    ssize_t got;
    do got = ::read(errRead.Get(), &execErr, sizeof execErr);
    while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof execErr)) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return pid;
}

// How the program ended.
struct ChildEnd {
    int status = 0;
    bool reaped = true;  // false: SIGCHLD is ignored and the exit code is lost
};

// Runs the pump and the output sink until the program ends; the watchdog ends a program
// that outlives its time, and one that goes on after the caller has gone is hung up on.
ChildEnd Supervise(pid_t pid, const ProgramRun& run, OutputSink& sink, Pump& pump, ProgramResult& result) {
    ChildEnd end;
    UniqueFd pidFd(PidFdOpen(pid));
    const Ms start = Now();
    Ms deadline = run.TimeLimitMs ? start + run.TimeLimitMs : kNever;
    Ms killAt = kNever;
    bool stopping = false;
    Ms hangUpAt = kNever;
    const bool pumping = static_cast<bool>(pump.prog);

    // On a transfer, rounds in a row in which bytes came from one side only (> 0 the
    // program, < 0 the line): a stream, whose bytes may gather for a moment.
    const bool gather = pumping && run.Use == LineUse::Transfer;
    int streak = 0;
    bool pause = false;
    bool childMayHaveEnded = true;
    for (;;) {
        if (childMayHaveEnded || !pidFd) {
            bool exited = false;
            pid_t w = ::waitpid(pid, &end.status, WNOHANG);
            if (w == pid) exited = true;
            if (w < 0 && errno == ECHILD) {
                end.reaped = false;
                exited = true;
            }
            if (exited) return end;
        }
        Ms now = Now();
        if (now >= deadline) {
            result.TimedOut = true;
            ::kill(-pid, SIGTERM);
            deadline = kNever;
            killAt = now + kTermGraceMs;
        }
        if (StopRequested() && !stopping) {
            // The node is asked to stop: the program is ended as on a hang-up.
            stopping = true;
            ::kill(-pid, SIGTERM);
            deadline = kNever;
            killAt = std::min(killAt, now + kTermGraceMs);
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
        if (ready < 0 && errno != EINTR) return end;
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
}

// The program has ended: what it wrote before it ended still goes to the caller.
void FlushToCaller(Pump& pump) {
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

}  // namespace

std::string CommandProcessor() {
    const char* comspec = std::getenv("COMSPEC");
    return comspec && *comspec ? comspec : "/bin/sh";
}

std::vector<std::string> CommandProcessorArgs(const std::string& commandText) {
    return {CommandProcessor(), "-c", commandText};
}

std::vector<std::string> CommandFileArgs(const std::string& commandFile, const std::vector<std::string>& args) {
    std::vector<std::string> argv{CommandProcessor(), commandFile};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

ProgramResult RunProgram(const ProgramRun& run) {
    ProgramResult result;
    if (run.Args.empty()) return result;
    ChildHandles handles;
    OutputSink sink;
    Pump pump;
    if (!SetUpOutput(run, handles, sink) || !SetUpLine(run, handles, pump)) return result;
    const pid_t pid = StartChild(run, handles);
    if (pid < 0) return result;
    result.Started = true;

    const ChildEnd end = Supervise(pid, run, sink, pump, result);
    sink.Drain();
    if (pump.prog && !result.TimedOut) FlushToCaller(pump);
    result.LineLost = result.LineLost || pump.lost;
    if (!end.reaped) return result;
    if (WIFEXITED(end.status)) result.ExitCode = WEXITSTATUS(end.status);
    else if (WIFSIGNALED(end.status)) result.ExitCode = 128 + WTERMSIG(end.status);
    return result;
}

}  // namespace plat
