// What the transfer benchmarks share: a program started on one end of a socket, plain
// sz to rz over a loopback TCP connection, and the caller's terminal program with a
// built-in transfer (a telnet client that hands the bytes of the call to rz or sz and
// back).
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/telnet.h"

namespace benchrelay {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The program with fd as its standard input and output, started in workDir; its errors
// go to the file BENCH_STDERR names (to see why a transfer failed), else nowhere.
inline pid_t SpawnOn(const std::vector<std::string>& args, int fd, const fs::path& workDir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, 0);
        ::dup2(fd, 1);
        const char* log = std::getenv("BENCH_STDERR");
        const int null = ::open(log ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(null, 2);
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

inline double CpuSeconds(const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

inline double ThreadCpu() {
    rusage r{};
    ::getrusage(RUSAGE_THREAD, &r);
    return CpuSeconds(r);
}

// Waits for the program: its exit code (128 + signal when killed); its CPU time (user +
// system) goes to *cpu.
inline int WaitProgram(pid_t pid, double* cpu = nullptr) {
    int status = 0;
    rusage r{};
    ::wait4(pid, &status, 0, &r);
    if (cpu) *cpu = CpuSeconds(r);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A connection to the port on the loopback address, tried again for two seconds while
// nothing listens there yet; -1 when none came.
inline int ConnectTo(std::uint16_t port) {
    for (int tries = 0; tries < 100; ++tries) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

inline int Listener(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 1);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// The plain run both directions are measured against: the sender writes straight into a
// loopback TCP connection that the receiver reads.  Seconds from the start of both to
// the end of both; false in ok when either failed.
struct PlainResult {
    double Seconds = 0, SendCpu = 0, ReceiveCpu = 0;
    bool Ok = false;
};
inline PlainResult PlainLoopback(const std::vector<std::string>& send, const fs::path& sendDir,
                                 const std::vector<std::string>& receive, const fs::path& receiveDir) {
    std::uint16_t port = 0;
    const int listener = Listener(port);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    PlainResult r;
    if (::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        ::close(listener);
        return r;
    }
    const int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    const auto start = Clock::now();
    const pid_t s = SpawnOn(send, server, sendDir);
    const pid_t v = SpawnOn(receive, client, receiveDir);
    ::close(server);
    ::close(client);
    const int x = WaitProgram(s, &r.SendCpu), y = WaitProgram(v, &r.ReceiveCpu);
    r.Seconds = Seconds(start, Clock::now());
    r.Ok = x == 0 && y == 0;
    return r;
}

// The caller's terminal program: runs args (rz or sz) in workDir on the call's socket,
// decoding the node's telnet stream for it and escaping what it sends (the call sends
// binary both ways by then).
// Once the program has ended the client stays on line, as a terminal program does,
// until atEnd (given what the node sent since, decoded) says it has seen enough, or the
// node hangs up, or 10 seconds have passed; hanging up at once would end the node's
// sender as a lost call while it is still closing.  The socket stays open and blocking.
struct RelayResult {
    int ExitCode = -1;
    double ProgramCpu = 0, ClientCpu = 0;
    std::string After;  // what the node sent after the program's end
    Clock::time_point Ended;  // when the program had ended
};
inline RelayResult RelayProgram(int sock, const std::vector<std::string>& args, const fs::path& workDir,
                                const std::function<bool(std::string_view)>& atEnd) {
    RelayResult result;
    const double cpuAtStart = ThreadCpu();
    plat::TelnetCodec telnet(plat::TelnetCodec::Role::Client);
    int sv[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    int size = 1 << 20;
    ::setsockopt(sv[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    ::setsockopt(sv[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    const pid_t program = SpawnOn(args, sv[1], workDir);
    // The program's end stays open here too, so that what the node sent after the
    // program stopped reading (its last protocol bytes, then the node's own text) is
    // still there to read; its end is told by a descriptor of the process.
    const int progEnd = sv[1];
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, program, 0));
    const int prog = sv[0];
    ::fcntl(prog, F_SETFL, O_NONBLOCK);
    ::fcntl(sock, F_SETFL, O_NONBLOCK);
    std::string toProg, toNet;
    std::size_t progAt = 0, netAt = 0;
    std::vector<std::uint8_t> buf(256 * 1024);
    // Like the node's pump, the client lets a one-way stream gather for a moment
    // instead of waking for every segment.
    int streak = 0;
    bool pause = false, progOpen = true;
    while (progOpen) {
        if (pause) {
            timespec gather{0, 400 * 1000};
            ::nanosleep(&gather, nullptr);
        }
        pollfd p[3] = {{sock, 0, 0}, {prog, POLLIN, 0}, {ended, POLLIN, 0}};
        if (toProg.size() - progAt < buf.size()) p[0].events |= POLLIN;
        if (netAt < toNet.size()) p[0].events |= POLLOUT;
        if (progAt < toProg.size()) p[1].events |= POLLOUT;
        if (::poll(p, 3, 1000) == 0) continue;
        std::size_t fromNet = 0, fromProg = 0;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(sock, buf.data(), buf.size(), 0);
            if (n > 0) {
                fromNet = static_cast<std::size_t>(n);
                std::string answers;
                telnet.Decode({buf.data(), fromNet}, toProg, answers, plat::TelnetCodec::CrFold::Raw);
                toNet += answers;
            }
        }
        if (p[2].revents & POLLIN) progOpen = false;  // the program has ended: what it wrote is all there
        if (p[1].revents & POLLIN || !progOpen) {
            for (ssize_t n; (n = ::read(prog, buf.data(), buf.size())) > 0;) {
                fromProg += static_cast<std::size_t>(n);
                plat::TelnetCodec::Encode({buf.data(), static_cast<std::size_t>(n)}, toNet);
                if (progOpen) break;
            }
        }
        if (progAt < toProg.size() && progOpen) {
            const ssize_t n = ::send(prog, toProg.data() + progAt, toProg.size() - progAt, MSG_NOSIGNAL);
            if (n > 0) progAt += static_cast<std::size_t>(n);
            if (progAt == toProg.size()) toProg.clear(), progAt = 0;
            else if (progAt > toProg.size() / 2) toProg.erase(0, progAt), progAt = 0;
        }
        if (netAt < toNet.size()) {
            const ssize_t n = ::send(sock, toNet.data() + netAt, toNet.size() - netAt, MSG_NOSIGNAL);
            if (n > 0) netAt += static_cast<std::size_t>(n);
            if (netAt == toNet.size()) toNet.clear(), netAt = 0;
        }
        if (fromNet > 0 && fromProg == 0) streak = std::max(streak, 0) + 1;
        else if (fromProg > 0 && fromNet == 0) streak = std::min(streak, 0) - 1;
        else if (fromNet > 0 || fromProg > 0) streak = 0;
        pause = std::abs(streak) >= 2 && fromNet + fromProg > 0 && fromNet + fromProg < 128 * 1024;
    }
    result.ExitCode = WaitProgram(program, &result.ProgramCpu);
    result.Ended = Clock::now();
    ::close(ended);
    ::fcntl(sock, F_SETFL, 0);
    if (netAt < toNet.size()) ::send(sock, toNet.data() + netAt, toNet.size() - netAt, MSG_NOSIGNAL);
    // What the program never read, then what was still on its way to it.
    for (ssize_t n; (n = ::recv(progEnd, buf.data(), buf.size(), MSG_DONTWAIT)) > 0;)
        result.After.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
    result.After += toProg.substr(progAt);
    ::close(prog);
    ::close(progEnd);
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!atEnd(result.After) && Clock::now() < until) {
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        const ssize_t n = ::recv(sock, buf.data(), buf.size(), MSG_DONTWAIT);
        if (n == 0) break;
        if (n < 0) continue;
        std::string answers;
        telnet.Decode({buf.data(), static_cast<std::size_t>(n)}, result.After, answers, plat::TelnetCodec::CrFold::Raw);
        if (!answers.empty()) ::send(sock, answers.data(), answers.size(), MSG_NOSIGNAL);
    }
    result.ClientCpu = ThreadCpu() - cpuAtStart;
    return result;
}

}  // namespace benchrelay
