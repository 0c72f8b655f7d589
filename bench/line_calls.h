// What the benchmarks of the virtual modem's kinds of line share (SSH and web lines
// against telnet lines): the node's side on a line as a node has it, the caller in a
// process of its own, a key's echo and a ZMODEM download measured through the line.
// Call is the caller's connection of the kind measured, with Open(port), Send(),
// Receive(ms), WaitFor(text), Close() and the bytes received but not looked at in
// pending; a fresh one is copied for each call.
#pragma once
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/telnet_relay.h"
#include "platform/line.h"
#include "platform/process.h"

namespace linebench {

namespace fs = std::filesystem;
using benchrelay::Clock;
using benchrelay::Seconds;

// Makes the node's line on a free port (which it sets); null when it cannot be opened.
using MakeLine = std::function<std::unique_ptr<plat::Line>(std::uint16_t& port)>;

// The file a download sends: mb megabytes of bytes that do not compress.
inline void WritePayload(const fs::path& file, std::size_t mb) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::vector<unsigned char> block(1024 * 1024);
    unsigned x = 12345;
    for (std::size_t i = 0; i < mb; ++i) {
        for (auto& b : block) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
        std::fwrite(block.data(), 1, block.size(), f);
    }
    std::fclose(f);
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// rz at the caller, on the call: the bytes relayed between the call and rz's socket.
template <class Call>
int CallerRz(Call& call, const fs::path& into) {
    int sv[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    const pid_t rz = benchrelay::SpawnOn({"rz", "-q", "-y"}, sv[1], into);
    ::close(sv[1]);
    const int prog = sv[0];
    std::vector<char> buf(65536);
    bool progOpen = true;
    while (progOpen) {
        // What rz sends (acknowledgements) goes out first; then what the node sent.
        pollfd p{prog, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            ssize_t n = ::read(prog, buf.data(), buf.size());
            if (n <= 0) {
                progOpen = false;
                break;
            }
            call.Send(buf.data(), static_cast<std::size_t>(n));
        }
        if (!progOpen) break;
        if (!call.Receive(5)) break;
        std::size_t off = 0;
        while (off < call.pending.size()) {
            ssize_t n = ::send(prog, call.pending.data() + off, call.pending.size() - off, MSG_NOSIGNAL);
            if (n <= 0) {
                progOpen = false;
                break;
            }
            off += static_cast<std::size_t>(n);
        }
        call.pending.clear();
    }
    ::close(prog);
    return benchrelay::WaitProgram(rz);
}

// What a caller process reports: figures, one per line, on fd.
inline void Report(int fd, const std::vector<double>& v) {
    std::string text;
    for (double x : v) text += std::to_string(x) + "\n";
    ssize_t w = ::write(fd, text.data(), text.size());
    (void)w;
}

inline void Write(plat::Line& line, const std::string& s) {
    line.Write({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

// Waits for RING, answers, and greets the caller as a node does.
inline bool Answer(plat::Line& line) {
    std::string seen;
    while (seen.find("RING") == std::string::npos) {
        if (!line.WaitInput(10000)) return false;
        char b[256];
        long n = line.Read({reinterpret_cast<std::uint8_t*>(b), sizeof b});
        if (n > 0) seen.append(b, static_cast<std::size_t>(n));
    }
    Write(line, "ATA\r");
    while (!line.Carrier())
        if (!line.WaitInput(10000)) return false;
    std::uint8_t junk[256];
    line.Read(junk);
    Write(line, "\r\nConnected to the bench board, node #1; 38400.\r\n");
    return true;
}

// Runs a caller process (fn gets the port and the report descriptor) against a node
// line whose work, after the answer, is node(line); the caller's figures.
inline std::vector<double> Run(const MakeLine& makeLine, const std::function<void(std::uint16_t, int)>& caller,
                               const std::function<void(plat::Line&)>& node) {
    std::uint16_t port = 0;
    auto line = makeLine(port);
    if (!line) return {};
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        caller(port, pipeFd[1]);
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    if (Answer(*line)) node(*line);
    // Until the caller has gone.
    while (line->Carrier()) {
        std::uint8_t b[4096];
        if (line->WaitInput(100)) line->Read(b);
    }
    line->SetDtr(false);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<double> out;
    for (char* p = text.data(); *p;) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p) break;
        out.push_back(v);
        p = end;
    }
    return out;
}

// A key typed and its echo, keys times, through a call of fresh's kind; the median in
// microseconds (0 when the echo failed).
template <class Call>
double EchoUs(const MakeLine& makeLine, const Call& fresh, int keys) {
    auto got = Run(
        makeLine,
        [&fresh, keys](std::uint16_t port, int report) {
            Call c = fresh;
            std::vector<double> us;
            if (c.Open(port) && c.WaitFor("Connected to ")) {
                for (int i = 0; i < keys; ++i) {
                    const auto start = Clock::now();
                    if (!c.Send("x", 1) || !c.WaitFor("x", 5000)) break;
                    us.push_back(1e6 * Seconds(start, Clock::now()));
                }
            }
            c.Close();
            Report(report, us);
        },
        [](plat::Line& line) {
            // The node echoes what it reads, as its line input does.
            std::uint8_t b[512];
            while (line.Carrier()) {
                if (!line.WaitInput(200)) continue;
                long n = line.Read(b);
                if (n > 0) line.Write({b, static_cast<std::size_t>(n)});
            }
        });
    return static_cast<int>(got.size()) == keys ? Median(got) : 0;
}

// sz on the node handed the line sends dir/payload.bin (bytes long), rz at the caller
// takes it into into; seconds from the program's start to its end on the node (0 when
// the download failed).
template <class Call>
double DownloadSeconds(const MakeLine& makeLine, const Call& fresh, const fs::path& dir, const fs::path& into,
                       std::uintmax_t bytes) {
    fs::remove_all(into);
    fs::create_directories(into);
    double seconds = 0;
    int szExit = -1;
    auto got = Run(
        makeLine,
        [&fresh, into](std::uint16_t port, int report) {
            Call c = fresh;
            int rc = -1;
            if (c.Open(port) && c.WaitFor("Connected to ")) rc = CallerRz(c, into);
            c.Close();
            Report(report, {static_cast<double>(rc)});
        },
        [&](plat::Line& line) {
            line.Close();
            plat::ProgramRun run;
            run.Args = {"sz", "-q", "payload.bin"};
            run.WorkDir = dir.string();
            run.TheLine = &line;
            run.Use = plat::LineUse::Transfer;
            run.TimeLimitMs = 600000;
            const auto start = Clock::now();
            szExit = plat::RunProgram(run).ExitCode;
            seconds = Seconds(start, Clock::now());
            line.Open();
            line.SetDtr(false);  // the node hangs up
        });
    const bool ok = szExit == 0 && got.size() == 1 && got[0] == 0 && fs::exists(into / "payload.bin") &&
                    fs::file_size(into / "payload.bin") == bytes;
    return ok ? seconds : 0;
}

}  // namespace linebench
