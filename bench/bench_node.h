// What the benchmarks that call a telnet node share: a board made by the node program
// (/INIT) in g_root with node 1 answering on a port, and a small telnet caller that
// answers the node's telnet commands and keeps them out of the screen.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "common/area_records.h"
#include "common/config_records.h"

namespace benchnode {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Root folder of the board that the current benchmark builds. Spawn makes it the working folder of
// every command it starts, and MakeBoard writes its files here.
inline fs::path g_root;

// Milliseconds from a to b, as a fraction. For example, 1500 microseconds gives 1.5.
inline double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The value below which the share p of the samples lies.
inline double Percentile(std::vector<double> v, double p) {
    // An empty sample gives 0 rather than reading out of range.
    if (v.empty()) return 0;
    // The vector is taken by value, so this sort leaves the caller's samples in their order.
    std::sort(v.begin(), v.end());
    // Index is round(p × (n−1)), clamped to the last sample. With 10 samples and p = 0.9, 0.9 × 9
    // + 0.5 = 8.6 truncates to 8, the ninth smallest. With p = 0.5, 4.5 + 0.5 gives index 5.
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// Runs command through /bin/sh in g_root with all three standard streams on /dev/null. The parent
// gets the pid at once, without waiting.
inline pid_t Spawn(const std::string& command) {
    const pid_t pid = ::fork();
    // setpgid makes the child lead its own process group, so Stop's kill(-pid) reaches the shell
    // and everything it started.
    if (pid == 0) {
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Exit code 126 marks a failed chdir. The 127 below marks a failed exec.
        if (::chdir(g_root.c_str()) != 0) ::_exit(126);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // In the parent this is the child's pid, or -1 when fork failed. Stop ignores pids of zero or
    // less.
    return pid;
}

// Sends SIGTERM to the whole group and polls every 20 ms for up to 100 tries (2 s). Only then does
// it send SIGKILL and wait without limit.
inline void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// A missing or unreadable file reads as an empty string.
inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// utime + stime of pid in clock ticks (-1 when the process is gone).
inline long long CpuTicks(pid_t pid) {
    // The command name in /proc/pid/stat sits in parentheses and may hold spaces or ')'. Searching
    // from the last ')' keeps the field count right.
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Skipping ") " puts the stream at field 3. The loop counts from there, so field 14 is utime
    // and field 15 is stime.
    std::istringstream in(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// The same in seconds.
inline double CpuSeconds(pid_t pid) {
    // A negative tick count (process gone) is passed on as -1 instead of being divided.
    const long long ticks = CpuTicks(pid);
    // Ticks over the kernel's ticks per second: 150 ticks at 100 per second is 1.5 s.
    return ticks < 0 ? -1 : static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Re-reads the whole file every 50 ms until text appears. With ms = 20000 that is at most 400
// reads. A file that does not exist yet simply reads as empty.
inline bool WaitFile(const fs::path& p, const std::string& text, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (ReadFile(p).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The node program built beside this bench; empty (with a line on stderr) when missing.
inline fs::path NodeProgram() {
    // /proc/self/exe resolves to the running benchmark, so the node program is looked for in the
    // same build folder.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "tarn-hub";
    if (fs::exists(program)) return program;
    std::fprintf(stderr, "tarn-hub not found next to this program (%s)\n", program.c_str());
    return {};
}

// Binding to port 0 on loopback lets the kernel choose a free port. The socket is closed again so
// the node can take that port.
inline std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Retries 250 times, 20 ms apart (about 5 s), while the node comes up. Returns -1 if no connection
// succeeds.
inline int ConnectTo(std::uint16_t port) {
    for (int tries = 0; tries < 250; ++tries) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            // TCP_NODELAY sends each small write, such as a single keystroke, at once.
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return fd;
        }
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// A board made by the node program, with node 1 answering telnet callers on port.
inline bool MakeBoard(const fs::path& program, std::uint16_t port, pid_t& node,
                      const std::function<void()>& beforeNode = {}) {
    ::symlink(program.c_str(), (g_root / "TARN-HUB").c_str());
    // The symlink lets every command run ./TARN-HUB from g_root. This first run gets no arguments
    // and is waited for to the end. The /INIT run after it is stopped once the usage log says the
    // system is up (within 20 s).
    pid_t p = Spawn("./TARN-HUB");
    ::waitpid(p, nullptr, 0);
    p = Spawn("./TARN-HUB /INIT");
    const bool up = WaitFile(g_root / "MAIN/USAGELOG.000", "system up!", 20000);
    Stop(p);
    if (!up) return false;
    // The areas' registration files, as the board check makes them.
    fs::create_directories(g_root / "MAIN/AREA");
    {
        // Reads AREAS.CFG record by record. For each non-empty area code and file code it creates
        // an empty .REG file. Append mode leaves a file that already exists unchanged.
        std::ifstream in(g_root / "MAIN/AREAS.CFG", std::ios::binary);
        AreaCfg area{};
        while (in.read(reinterpret_cast<char*>(&area), sizeof area))
            for (const auto* code : {&area.AreaCode, &area.FileCode})
                if (!code->empty()) std::ofstream(g_root / "MAIN/AREA" / ("AREA" + code->str() + ".REG"), std::ios::app);
    }
    {
        // The second record of NODES.CFG (offset sizeof cfg) is read, changed and written back in
        // place. This sets the node to answer telnet on port.
        NodeCfg cfg{};
        std::fstream f(g_root / "MAIN/NODES.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(sizeof cfg);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        cfg.ComPort = 5;
        cfg.LoginType = 2;
        cfg.RingsBeforeAnswer = 0;
        cfg.IODevice = "telnet:" + std::to_string(port);
        cfg.RecNo = 1;
        f.seekp(sizeof cfg);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }
    // A menu screen of 20 lines for "?".
    {
        // Each of the 20 lines ends in CR LF.
        std::ofstream s(g_root / "MENUS/MAINMENU.E", std::ios::binary);
        for (int i = 1; i <= 20; ++i) s << "Main menu screen, line " << i << "\r\n";
    }
    // The hook runs after all board files are written and before the node starts, so its changes
    // are what the node reads at start.
    if (beforeNode) beforeNode();
    // If BENCH_NODE_PREFIX is set, its text is put in front of the node command, so the node runs
    // under that command.
    node = Spawn(std::getenv("BENCH_NODE_PREFIX") ? std::string(std::getenv("BENCH_NODE_PREFIX")) + " ./TARN-HUB 1" : "./TARN-HUB 1");
    for (int waited = 0; waited < 10000; waited += 50) {
        std::ifstream f(g_root / "MAIN/NODESTAT", std::ios::binary);
        // Polls a 16-bit little-endian value at offset 257 of NODESTAT every 50 ms for up to 10 s.
        // Once it reads 2, waits one more second before reporting success.
        f.seekg(256 + 1);
        unsigned char b[2] = {};
        if (f.read(reinterpret_cast<char*>(b), 2) && b[0] + 256 * b[1] == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The caller's side: telnet commands are answered (agreeing to what the node offers,
// refusing what it asks but binary, which a transfer needs) and kept out of the screen.
class Caller {
public:
    // The Caller owns fd and closes it when destroyed.
    explicit Caller(int fd) : fd_(fd) {}
    ~Caller() {
        if (fd_ >= 0) ::close(fd_);
    }

    // A short or failed write is ignored. The (void)! keeps an unused-result warning quiet.
    void Send(std::string_view s) { (void)!::write(fd_, s.data(), s.size()); }

    // Reads what is there within ms; false when nothing came.  at: when the first byte came.
    bool ReadSome(int ms, Clock::time_point* at = nullptr) {
        // A single poll and a single read of up to 4096 bytes. at is taken before the read, so it
        // marks when the data became readable.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        if (at) *at = Clock::now();
        unsigned char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        // A closed connection (read returns 0) or an error counts as nothing received.
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) Decode(buf[i]);
        return true;
    }

    // Searches only from cursor_, so text matched by an earlier wait is not matched again. On
    // success the cursor moves just past the match. Fails when the deadline passes or a read
    // brings nothing, including when the connection closes.
    bool WaitFor(const std::string& text, int ms = 8000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const std::size_t at = screen_.find(text, cursor_);
            if (at != std::string::npos) {
                cursor_ = at + text.size();
                return true;
            }
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (left <= 0 || !ReadSome(left)) return false;
        }
    }

    // Screen() holds all text received since the connection began. Telnet commands have been
    // removed and nothing is ever dropped.
    std::size_t Size() const { return screen_.size(); }
    const std::string& Screen() const { return screen_; }
    // After this, waits match only output that arrives later.
    void SkipAll() { cursor_ = screen_.size(); }

private:
    // Telnet parser. State 0 is text and 1 follows IAC (255). State 2 waits for the option byte
    // after WILL, WONT, DO or DONT (251–254). States 3 and 4 skip a sub-negotiation.
    void Decode(unsigned char b) {
        switch (state_) {
            case 0:
                if (b == 255) state_ = 1;
                else screen_.push_back(static_cast<char>(b));
                return;
            case 1:
                if (b >= 251 && b <= 254) {
                    verb_ = b;
                    state_ = 2;
                } else {
                    // IAC IAC stands for one data byte 255. IAC SB (250) starts a sub-negotiation.
                    // Any other command byte is dropped.
                    if (b == 255) screen_.push_back(static_cast<char>(b));
                    state_ = b == 250 ? 3 : 0;
                }
                return;
            case 2: {
                // WILL gets DO. DO gets WILL only for option 0 (binary) and WONT for all others.
                // WONT and DONT get no reply (answer 0).
                const unsigned char answer = verb_ == 251 ? 253 : verb_ == 253 ? (b == 0 ? 251 : 252) : 0;
                const unsigned char reply[3] = {255, answer, b};
                if (reply[1] != 0) (void)!::write(fd_, reply, 3);
                state_ = 0;
                return;
            }
            default:  // inside a sub-negotiation, up to IAC SE
                if (b == 255) state_ = 4;
                else if (state_ == 4 && b == 240) state_ = 0;
                else state_ = 3;
                return;
        }
    }
    // Socket owned by this object, or -1 when ConnectTo failed.
    int fd_;
    std::string screen_;
    // Where the next WaitFor search begins in screen_.
    std::size_t cursor_ = 0;
    // Parser state 0 to 4, as described at Decode.
    int state_ = 0;
    // The telnet verb byte waiting for its option byte.
    unsigned char verb_ = 0;
};

// Lines are ended with a lone CR.
inline constexpr const char* Enter = "\r";
// These must match the node's prompt text exactly, since WaitFor searches for it byte for byte.
inline const std::string MainPrompt = "Main (? menu, G bye): ";
inline const std::string ReadPrompt = "Read (Enter=next, ?): ";

inline bool LogIn(Caller& c, const std::string& name = "Bench Caller") {
    // ESC[6n asks for the cursor position. Replying row 24, column 80 tells the node the screen
    // size.
    if (!c.WaitFor("\x1B[6n")) return false;
    c.Send("\x1B[24;80R");
    if (!c.WaitFor("press <Esc> to enter BBS")) return false;
    c.Send("\x1B");
    if (!c.WaitFor("full name?")) return false;
    c.Send(name + Enter);
    if (!c.WaitFor("register? (Y/N)")) return false;
    c.Send("Y");
    if (!c.WaitFor("Which language? ")) return false;
    c.Send(Enter);
    // Every new caller gets the password "pw". The address fields are each answered with "x".
    for (const char* prompt : {"Choose a password: ", "once more: "}) {
        if (!c.WaitFor(prompt)) return false;
        c.Send(std::string("pw") + Enter);
    }
    for (const char* field : {"City: ", "Address: ", "Post code and town: ", "Home phone: ", "Work phone: "}) {
        if (!c.WaitFor(field)) return false;
        c.Send(std::string("x") + Enter);
    }
    // The questionnaire the board ships for new callers.
    if (c.WaitFor("Three short questions, please.")) {
        for (const char* question : {"How did you find us?", "What brings you here?"}) {
            if (!c.WaitFor(question)) return false;
            c.Send(std::string("x") + Enter);
        }
        if (!c.WaitFor("(Y/N)?")) return false;
        c.Send(std::string("N") + Enter);
    }
    // Logging in finishes by giving the new password once more.
    if (!c.WaitFor("Password: ")) return false;
    c.Send(std::string("pw") + Enter);
    // Allows 15 s for the main prompt after the password, longer than the default 8 s.
    return c.WaitFor(MainPrompt, 15000);
}

// The prompt is complete once the cursor moved back into its input field.
inline bool WaitPrompt(Caller& c, const std::string& prompt) { return c.WaitFor(prompt) && c.WaitFor("D"); }

}  // namespace benchnode
