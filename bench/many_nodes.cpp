// Many nodes on one machine: a board of 64 telnet nodes sharing one port (the line
// keeper holds the listening socket), each with a registered caller connected and idle
// at the main menu.  Measured:
//   - processor time of every node process and the line keeper over 60 s of idling
//     (target: under 1% of one core in all);
//   - resident memory per node: VmRSS, and Pss from smaps_rollup, which shares the
//     pages of the program and its libraries among the nodes (target: at most 8 MB);
//   - the time a 65th caller waits for the busy text;
//   - before any call, processor time of the nodes waiting for a caller (nobody
//     connected) over --waiting-seconds (0 skips it); --waiting-only stops after it.
// The callers are a small telnet client here, to 127.0.0.1 only, each call bounded in
// time; every process started here (nodes, the keeper they start) is ended at the
// end, also when a step fails, the program is interrupted or the whole run outlives
// its time limit.
//
//   bench_many_nodes [--nodes N] [--idle-seconds S] [--waiting-seconds S] [--waiting-only]
//                                                (defaults 64, 60 and 30)
#include <signal.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <sstream>
#include <thread>

#include "bench/bench_node.h"

namespace {

using namespace benchnode;

constexpr int kMaxNodes = 256;
int g_nodes = 64;
int g_idleSeconds = 60;
int g_waitingSeconds = 30;
bool g_waitingOnly = false;

// Process groups of the started nodes and the keeper's pid, for the cleanup (also from
// a signal handler, so plain arrays of atomics).
std::atomic<pid_t> g_groups[kMaxNodes + 1];
std::atomic<pid_t> g_keeper{0};

void KillEverything(int sig) {
    for (auto& g : g_groups) {
        const pid_t p = g.load();
        if (p > 0) ::kill(-p, sig);
    }
    const pid_t k = g_keeper.load();
    if (k > 0) ::kill(k, sig);
}

extern "C" void OnFatalSignal(int sig) {
    KillEverything(SIGKILL);
    const char msg[] = "bench_many_nodes: stopped by a signal; every node was killed\n";
    (void)!::write(2, msg, sizeof msg - 1);
    ::_exit(128 + sig);
}

// Ends everything in order at the end of main (and on any early return).
struct Cleanup {
    ~Cleanup() {
        KillEverything(SIGTERM);
        for (auto& g : g_groups) {
            const pid_t p = g.exchange(0);
            if (p > 0) Stop(p);
        }
        const pid_t k = g_keeper.exchange(0);
        if (k > 0) {
            for (int i = 0; i < 50 && ::kill(k, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(k, SIGKILL);
        }
        if (!g_root.empty()) fs::remove_all(g_root);
    }
};


// A "Name:   1234 kB" line of a /proc file, in kB (-1 when missing).
long KbField(const std::string& file, const std::string& name) {
    const std::string text = ReadFile(file);
    const std::size_t at = text.find("\n" + name + ":");
    const std::size_t from = at == std::string::npos ? (text.rfind(name + ":", 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (from == std::string::npos) return -1;
    return std::atol(text.c_str() + from + name.size() + 1);
}

// The node process of a spawned group: the group's TARN-HUB (the shell may have
// exec'd it or wait for it); 0 when there is none.
pid_t NodeOf(pid_t group) {
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
        if (::getpgid(pid) != group) continue;
        if (ReadFile(e.path() / "cmdline").find("TARN-HUB") == 0 ||
            ReadFile(e.path() / "cmdline").find("./TARN-HUB") == 0)
            return pid;
    }
    return 0;
}

// The keeper of this board's port: a "line-keeper" process holding the board's work
// directory open.
pid_t FindKeeper() {
    const fs::path work = fs::canonical(g_root / "MAIN");
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        if (ReadFile(e.path() / "comm") != "line-keeper\n") continue;
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator(e.path() / "fd", ec)) {
            std::error_code ec2;
            if (fs::read_symlink(fd.path(), ec2) == work) return static_cast<pid_t>(std::atoi(name.c_str()));
        }
    }
    return 0;
}

bool WaitForStatus(int n, int status, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        std::ifstream f(g_root / "MAIN/NODESTAT", std::ios::binary);
        f.seekg(256 * n + 1);
        unsigned char b[2] = {};
        if (f.read(reinterpret_cast<char*>(b), 2) && b[0] + 256 * b[1] == status) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Node records 2..n: copies of node 1 (the telnet node MakeBoard set up).
void AddNodes(int n) {
    NodeCfg cfg{};
    std::fstream f(g_root / "MAIN/NODES.CFG", std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(sizeof cfg);
    f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
    for (int i = 2; i <= n; ++i) {
        cfg.RecNo = i;
        f.seekp(static_cast<std::streamoff>(sizeof cfg) * i);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }
}

// Processor time of procs (and the keeper) over seconds, in % of one core: the nodes in
// all, the busiest node and the keeper; false when a process has gone.
struct CpuShare {
    double seconds = 0, nodesPct = 0, busiestPct = 0, keeperPct = 0;
};
bool MeasureCpu(const std::vector<pid_t>& procs, int seconds, CpuShare& out) {
    const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::vector<long long> before;
    for (pid_t p : procs) before.push_back(CpuTicks(p));
    const long long keeperBefore = g_keeper > 0 ? CpuTicks(g_keeper) : 0;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    out.seconds = Ms(start, Clock::now()) / 1000;
    long long nodesTicks = 0, busiest = 0;
    for (std::size_t i = 0; i < procs.size(); ++i) {
        const long long now = CpuTicks(procs[i]);
        if (now < 0) {
            std::fprintf(stderr, "node process %d has gone\n", static_cast<int>(procs[i]));
            return false;
        }
        nodesTicks += now - before[i];
        busiest = std::max(busiest, now - before[i]);
    }
    const long long keeperTicks = g_keeper > 0 ? CpuTicks(g_keeper) - keeperBefore : 0;
    const auto pct = [&](long long ticks) { return 100.0 * static_cast<double>(ticks) / ticksPerSecond / out.seconds; };
    out.nodesPct = pct(nodesTicks);
    out.busiestPct = pct(busiest);
    out.keeperPct = pct(keeperTicks);
    return true;
}

// The node processes of the spawned groups; false unless every node has one.
bool NodeProcesses(std::vector<pid_t>& procs) {
    procs.clear();
    for (int n = 0; n < g_nodes; ++n)
        if (const pid_t p = NodeOf(g_groups[n]); p > 0) procs.push_back(p);
    if (static_cast<int>(procs.size()) == g_nodes) return true;
    std::fprintf(stderr, "only %zu of the %d node processes are there\n", procs.size(), g_nodes);
    return false;
}

struct Figures {
    long rssKb = 0, pssKb = 0;
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--waiting-only") g_waitingOnly = true;
        if (i + 1 >= argc) continue;
        if (a == "--waiting-seconds") g_waitingSeconds = std::clamp(std::atoi(argv[i + 1]), 0, 600);
        if (a == "--nodes") g_nodes = std::clamp(std::atoi(argv[i + 1]), 2, kMaxNodes);
        if (a == "--idle-seconds") g_idleSeconds = std::clamp(std::atoi(argv[i + 1]), 5, 600);
    }
    const fs::path program = NodeProgram();
    if (program.empty()) return 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows as it comes
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGSEGV, SIGABRT}) ::signal(sig, OnFatalSignal);
    ::signal(SIGPIPE, SIG_IGN);
    // The whole run is bounded: set-up, 64 logins, the idle time and the busy call.
    ::alarm(static_cast<unsigned>(600 + g_idleSeconds + g_waitingSeconds));

    char tmpl[] = "/tmp/many_nodes.XXXXXX";
    g_root = ::mkdtemp(tmpl);
    Cleanup cleanup;
    const std::uint16_t port = FreePort();
    pid_t first = -1;
    if (!MakeBoard(program, port, first, [] { AddNodes(g_nodes); })) {
        g_groups[0] = first;
        std::fprintf(stderr, "the board or its node 1 did not come up\n");
        return 1;
    }
    g_groups[0] = first;
    g_keeper = FindKeeper();
    const auto startAll = Clock::now();
    for (int n = 2; n <= g_nodes; ++n) g_groups[n - 1] = Spawn("exec ./TARN-HUB " + std::to_string(n));
    for (int n = 2; n <= g_nodes; ++n) {
        if (!WaitForStatus(n, 2, 120000)) {
            std::fprintf(stderr, "node %d did not come up\n", n);
            return 1;
        }
    }
    // Past the waiting screen the modem is set up: give the last ones a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::printf("%d nodes up in %.1f s (line keeper pid %d)\n", g_nodes, Ms(startAll, Clock::now()) / 1000,
                static_cast<int>(g_keeper.load()));

    // The nodes waiting for a caller, nobody connected.
    std::vector<pid_t> procs;
    if (g_waitingSeconds > 0) {
        if (!NodeProcesses(procs)) return 1;
        CpuShare waiting;
        if (!MeasureCpu(procs, g_waitingSeconds, waiting)) return 1;
        std::printf("waiting for callers %.1f s: nodes %.3f%% of one core in all (busiest node %.3f%%), "
                    "line keeper %.3f%%\n",
                    waiting.seconds, waiting.nodesPct, waiting.busiestPct, waiting.keeperPct);
    }
    if (g_waitingOnly) return 0;

    // One caller per node, logged in and left at the main menu.  Eight at a time.
    std::vector<std::unique_ptr<Caller>> callers(static_cast<std::size_t>(g_nodes));
    std::atomic<int> failed{0};
    const auto startCalls = Clock::now();
    for (int batch = 0; batch < g_nodes && failed == 0; batch += 8) {
        std::vector<std::thread> threads;
        for (int i = batch; i < std::min(g_nodes, batch + 8); ++i) {
            threads.emplace_back([&, i] {
                const int fd = ConnectTo(port);
                if (fd < 0) {
                    ++failed;
                    return;
                }
                callers[static_cast<std::size_t>(i)] = std::make_unique<Caller>(fd);
                if (!LogIn(*callers[static_cast<std::size_t>(i)], "Idle Caller " + std::to_string(i + 1))) {
                    std::fprintf(stderr, "caller %d did not reach the main menu; he saw (end):\n%s\n", i + 1,
                                 callers[static_cast<std::size_t>(i)]->Screen().c_str());
                    ++failed;
                }
            });
        }
        for (auto& t : threads) t.join();
    }
    if (failed != 0) return 1;
    std::printf("%d callers at the main menu in %.1f s\n", g_nodes, Ms(startCalls, Clock::now()) / 1000);

    // The node processes (and the keeper): processor time over the idle time.
    if (!NodeProcesses(procs)) return 1;
    // The board settles first: every caller has been shown the others' login notes
    // (one from each node that came after him); idle means nothing reaches any caller
    // for three seconds.  Bounded: a minute at most.
    {
        const auto settleStart = Clock::now();
        auto quietSince = Clock::now();
        while (Ms(quietSince, Clock::now()) < 3000 && Ms(settleStart, Clock::now()) < 60000) {
            bool any = false;
            for (auto& c : callers) {
                while (c->ReadSome(0)) any = true;
                // Many notes fill a page: the caller goes on to the main menu.
                const std::string& screen = c->Screen();
                const std::size_t more = screen.rfind("More? (Y)es, (N)o, (C)ontinuous");
                if (more != std::string::npos && (screen.rfind(MainPrompt) == std::string::npos ||
                                                  screen.rfind(MainPrompt) < more)) {
                    c->Send("C");
                    c->SkipAll();
                    any = true;
                }
            }
            if (any) quietSince = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::printf("board quiet after %.1f s more\n", (Ms(settleStart, Clock::now()) - 3000) / 1000);
    }
    CpuShare idle;
    if (!MeasureCpu(procs, g_idleSeconds, idle)) return 1;
    const double idleSeconds = idle.seconds, nodesPct = idle.nodesPct, keeperPct = idle.keeperPct;

    // Memory per node.
    Figures sum, most;
    bool havePss = true;
    for (pid_t p : procs) {
        const std::string dir = "/proc/" + std::to_string(p);
        const long rss = KbField(dir + "/status", "VmRSS");
        const long pss = KbField(dir + "/smaps_rollup", "Pss");
        if (pss < 0) havePss = false;
        sum.rssKb += rss;
        sum.pssKb += std::max(0L, pss);
        most.rssKb = std::max(most.rssKb, rss);
        most.pssKb = std::max(most.pssKb, pss);
    }

    // The 65th caller: every node is busy, the keeper answers with the busy text.
    double busyMs = -1;
    {
        const auto dial = Clock::now();
        const int fd = ConnectTo(port);
        if (fd >= 0) {
            Caller extra(fd);
            if (extra.WaitFor("All lines are busy", 15000)) busyMs = Ms(dial, Clock::now());
        }
    }

    const double n = static_cast<double>(procs.size());
    std::printf("idle %.1f s: nodes %.3f%% of one core in all (busiest node %.3f%%), line keeper %.3f%%  "
                "target < 1%%: %s\n",
                idleSeconds, nodesPct, idle.busiestPct, keeperPct,
                nodesPct + keeperPct < 1.0 ? "OK" : "MISSED");
    std::printf("memory per node: VmRSS mean %.1f MB max %.1f MB", static_cast<double>(sum.rssKb) / n / 1024,
                static_cast<double>(most.rssKb) / 1024);
    if (havePss)
        std::printf(", Pss mean %.1f MB max %.1f MB", static_cast<double>(sum.pssKb) / n / 1024,
                    static_cast<double>(most.pssKb) / 1024);
    const double perNodeMb = static_cast<double>(havePss ? most.pssKb : most.rssKb) / 1024;
    std::printf("  target <= 8 MB (%s): %s\n", havePss ? "Pss" : "VmRSS", perNodeMb <= 8.0 ? "OK" : "MISSED");
    if (busyMs < 0) std::printf("caller %d: no busy text within 15 s  MISSED\n", g_nodes + 1);
    else std::printf("caller %d: busy text after %.0f ms\n", g_nodes + 1, busyMs);

    for (auto& c : callers)
        if (c) c->Send(std::string("G Y") + Enter);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return nodesPct + keeperPct < 1.0 && perNodeMb <= 8.0 && busyMs >= 0 ? 0 : 1;
}
