// A 100 MB ZMODEM download (sz on the node, rz at the caller) through the virtual
// modem's telnet pump, against sz to rz over a plain loopback socket, measured in one
// run.  The pump must reach at least 90% of the plain rate.  Four processes share the
// machine on the pump's path (sz, the pump, the caller's telnet client, rz) against two,
// so the rates need a quiet machine; the CPU seconds per 100 MB of each process, also
// printed, hardly depend on the load.  Both protocol entries are measured: ZModem
// (plain "sz") and ZedZap (8 KB sub-packets).  The time a key takes through the
// transfer and door pumps shows that interactive use stays quick.
//
//   bench_telnet_pump [--size-mb N] [--rounds N]     (prints both rates and the ratio)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/telnet_relay.h"
#include "platform/process.h"
#include "platform/telnet.h"
#include "platform/virtual_modem.h"

namespace {

namespace fs = std::filesystem;
using benchrelay::Clock;
using benchrelay::ConnectTo;
using benchrelay::CpuSeconds;
using benchrelay::Listener;
using benchrelay::Seconds;
using benchrelay::ThreadCpu;

std::size_t g_sizeMb = 100;
fs::path g_dir;

double ChildrenCpu() {
    rusage r{};
    ::getrusage(RUSAGE_CHILDREN, &r);
    return CpuSeconds(r);
}

// CPU seconds of each party of a run, summed over the rounds.
struct CpuUse {
    double sz = 0, rz = 0, pump = 0, client = 0;
};
CpuUse g_plainCpu, g_pumpCpu;

// The sender as the protocol entry runs it: plain "sz" for ZModem, 8 KB sub-packets for
// ZedZap.  Both runs of a comparison use the same.
std::vector<std::string> g_sz;

std::vector<std::string> SzArgs() {
    std::vector<std::string> args = g_sz;
    args.push_back("payload.bin");
    return args;
}

bool Received(const fs::path& dir) {
    return fs::exists(dir / "payload.bin") && fs::file_size(dir / "payload.bin") == g_sizeMb * 1024 * 1024;
}

// sz writes straight into a loopback TCP connection that rz reads.
double PlainRun() {
    fs::path in = g_dir / "plain";
    fs::remove_all(in);
    fs::create_directories(in);
    const benchrelay::PlainResult r = benchrelay::PlainLoopback(SzArgs(), g_dir, {"rz", "-q", "-y"}, in);
    g_plainCpu.sz += r.SendCpu;
    g_plainCpu.rz += r.ReceiveCpu;
    if (!r.Ok || !Received(in)) std::fprintf(stderr, "plain transfer failed\n");
    return r.Seconds;
}

// The caller: a telnet client that hands the bytes to rz and back, the way a terminal
// program with a built-in ZMODEM does.
int CallerRz(std::uint16_t port, const fs::path& in, const std::atomic<bool>& nodeDone, double& rzCpu,
             double& clientCpu) {
    const int sock = ConnectTo(port);
    if (sock < 0) return -1;
    const benchrelay::RelayResult r =
        benchrelay::RelayProgram(sock, {"rz", "-q", "-y"}, in, [&](std::string_view) { return nodeDone.load(); });
    ::shutdown(sock, SHUT_WR);
    ::close(sock);
    rzCpu = r.ProgramCpu;
    clientCpu = r.ClientCpu;
    return r.ExitCode;
}

// The node's side of a call: a virtual modem line on a free port that has answered the
// caller `call` starts (in a thread) and is closed for a program to take over.
std::unique_ptr<plat::Line> AnsweredLine(std::thread& caller, const std::function<void(std::uint16_t)>& call) {
    std::uint16_t port = 0;
    ::close(Listener(port));
    auto line = plat::MakeVirtualModemLine("telnet:127.0.0.1:" + std::to_string(port), 38400);
    if (!line || !line->Open()) return nullptr;
    caller = std::thread(call, port);
    std::string seen;
    while (seen.find("RING") == std::string::npos && line->WaitInput(5000)) {
        char b[256];
        long n = line->Read({reinterpret_cast<std::uint8_t*>(b), sizeof b});
        if (n > 0) seen.append(b, static_cast<std::size_t>(n));
    }
    line->Write({reinterpret_cast<const std::uint8_t*>("ATA\r\n"), 5});
    while (!line->Carrier() && line->WaitInput(5000)) {
        std::uint8_t b[256];
        line->Read(b);
    }
    line->Close();
    return line;
}

// sz on the node, handed the virtual modem's telnet line through the pump.
double PumpRun() {
    fs::path in = g_dir / "pump";
    fs::remove_all(in);
    fs::create_directories(in);
    int rzResult = -1;
    double rzCpu = 0, clientCpu = 0;
    std::atomic<bool> nodeDone{false};
    std::thread caller;
    auto line = AnsweredLine(caller, [&](std::uint16_t port) { rzResult = CallerRz(port, in, nodeDone, rzCpu, clientCpu); });
    if (!line) return 0;
    auto start = Clock::now();
    const double pumpAtStart = ThreadCpu(), childrenAtStart = ChildrenCpu();
    plat::ProgramRun run;
    run.Args = SzArgs();
    run.WorkDir = g_dir.string();
    run.TheLine = line.get();
    run.Use = plat::LineUse::Transfer;
    run.TimeLimitMs = 600000;
    plat::ProgramResult r = plat::RunProgram(run);
    auto end = Clock::now();
    const double pumpCpu = ThreadCpu() - pumpAtStart;
    nodeDone = true;
    caller.join();
    // sz and rz are both children of this process; rz's own share is known.
    g_pumpCpu.sz += ChildrenCpu() - childrenAtStart - rzCpu;
    g_pumpCpu.rz += rzCpu;
    g_pumpCpu.pump += pumpCpu;
    g_pumpCpu.client += clientCpu;
    line->SetDtr(false);
    if (r.ExitCode != 0 || rzResult != 0 || !Received(in))
        std::fprintf(stderr, "pump transfer failed: sz %d rz %d\n", r.ExitCode, rzResult);
    return Seconds(start, end);
}

// A caller typing one key at a time and waiting for its echo: the time a key takes
// through the line and back, which the transfer pump must not stretch (a door's
// pseudo-terminal echoes; on a transfer socket `cat` does).
double EchoTrips(int trips, std::uint16_t port) {
    int sock = ConnectTo(port);
    if (sock < 0) return 0;
    plat::TelnetCodec telnet(plat::TelnetCodec::Role::Client);
    std::vector<std::uint8_t> buf(4096);
    auto keyBack = [&](std::uint32_t ms) {
        std::string data, answers;
        for (;;) {
            pollfd p{sock, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(ms)) <= 0) return false;
            ssize_t n = ::recv(sock, buf.data(), buf.size(), 0);
            if (n <= 0) return false;
            telnet.Decode({buf.data(), static_cast<std::size_t>(n)}, data, answers, plat::TelnetCodec::CrFold::Raw);
            if (!answers.empty()) ::send(sock, answers.data(), answers.size(), MSG_NOSIGNAL);
            if (data.find('x') != std::string::npos) return true;
        }
    };
    double seconds = 0;
    // The first key waits until the program has started.
    for (int i = 0; i < 100 && seconds == 0; ++i)
        if (::send(sock, "x", 1, MSG_NOSIGNAL) == 1 && keyBack(100)) seconds = -1;
    if (seconds < 0) {
        auto start = Clock::now();
        int done = 0;
        while (done < trips && ::send(sock, "x", 1, MSG_NOSIGNAL) == 1 && keyBack(5000)) ++done;
        seconds = done == trips ? Seconds(start, Clock::now()) : 0;
    }
    ::close(sock);  // the call ends, and with it the program
    return seconds;
}

void KeyEcho(benchmark::State& state, plat::LineUse use) {
    constexpr int kTrips = 2000;
    double total = 0;
    for (auto _ : state) {
        double seconds = 0;
        std::thread caller;
        auto line = AnsweredLine(caller, [&](std::uint16_t port) { seconds = EchoTrips(kTrips, port); });
        if (!line) break;
        plat::ProgramRun run;
        run.Args = {"cat"};
        run.TheLine = line.get();
        run.Use = use;
        run.TimeLimitMs = 60000;
        plat::RunProgram(run);
        caller.join();
        line->SetDtr(false);
        if (seconds == 0) std::fprintf(stderr, "echo run failed\n");
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double us = 1e6 * total / (kTrips * static_cast<double>(state.iterations()));
    state.counters["us_per_key"] = us;
    std::printf("Key echo through the %s: %.0f us per key\n",
                use == plat::LineUse::Transfer ? "transfer pump (socket)" : "door pump (pseudo-terminal)", us);
}

void Download(benchmark::State& state, const char* protocol, std::vector<std::string> sz) {
    g_sz = std::move(sz);
    g_plainCpu = g_pumpCpu = {};
    double plain = 0, pump = 0;
    for (auto _ : state) {
        // Taken in turns so that a busy moment of the machine weighs on both.
        double p = PlainRun();
        double q = PumpRun();
        plain += p;
        pump += q;
        state.SetIterationTime(p + q);
    }
    const double mb = static_cast<double>(g_sizeMb) * static_cast<double>(state.iterations());
    state.counters["plain_MBps"] = mb / plain;
    state.counters["pump_MBps"] = mb / pump;
    state.counters["pump_vs_plain_pct"] = 100.0 * plain / pump;
    std::printf("%s (%s) %zu MB x %lld: plain loopback %.1f MB/s, through the telnet pump %.1f MB/s: %.1f%%\n",
                protocol, g_sz.back().c_str(), g_sizeMb, static_cast<long long>(state.iterations()), mb / plain, mb / pump, 100.0 * plain / pump);
    // CPU seconds (user + system) per 100 MB for each process: unlike the rates, these
    // hardly depend on what else the machine is doing.
    const double per100 = 100.0 / mb;
    std::printf("CPU s per 100 MB  plain: sz %.2f rz %.2f total %.2f\n", g_plainCpu.sz * per100,
                g_plainCpu.rz * per100, (g_plainCpu.sz + g_plainCpu.rz) * per100);
    std::printf("CPU s per 100 MB  pump:  sz %.2f pump %.2f client %.2f rz %.2f total %.2f\n",
                g_pumpCpu.sz * per100, g_pumpCpu.pump * per100, g_pumpCpu.client * per100, g_pumpCpu.rz * per100,
                (g_pumpCpu.sz + g_pumpCpu.pump + g_pumpCpu.client + g_pumpCpu.rz) * per100);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size-mb" && i + 1 < argc) g_sizeMb = std::strtoul(argv[++i], nullptr, 10);
        else if (a == "--rounds" && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else rest.push_back(argv[i]);
    }
    char tmpl[] = "/tmp/bench_telnet_pump.XXXXXX";
    g_dir = ::mkdtemp(tmpl);
    {
        std::mt19937_64 rng(42);
        std::vector<std::uint64_t> block(1 << 17);
        std::ofstream f(g_dir / "payload.bin", std::ios::binary);
        for (std::size_t written = 0; written < g_sizeMb * 1024 * 1024; written += block.size() * 8) {
            for (auto& w : block) w = rng();
            f.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    benchmark::RegisterBenchmark("ZmodemDownload", Download, "ZModem", std::vector<std::string>{"sz", "-q"})
        ->Iterations(rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("KeyEchoTransfer", KeyEcho, plat::LineUse::Transfer)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("KeyEchoDoor", KeyEcho, plat::LineUse::Terminal)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ZedZapDownload", Download, "ZedZap", std::vector<std::string>{"sz", "-q", "--try-8k"})
        ->Iterations(rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_dir);
    return 0;
}
