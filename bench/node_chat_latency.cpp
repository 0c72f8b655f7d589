// How quickly a key typed in a chat between two nodes shows on the other caller's
// line: two real node processes of a board made by the node program (/INIT) answer
// two telnet callers here, who register, go into a chat with each other and type
// keys in turn.  The time is taken from the key leaving one caller to the first byte
// of it reaching the other caller (through node, FIFO, node).
//
// Target: median at most 10 ms, p99 at most 30 ms.
//
//   bench_node_chat_latency [--rounds N]   (N keys each way)
#include "bench/bench_node.h"

namespace {

using namespace benchnode;

int g_rounds = 300;

// Node n answers callers on the same port as node 1.
bool StartNode(int n, std::uint16_t port, pid_t& pid) {
    {
        NodeCfg cfg{};
        std::fstream f(g_root / "MAIN/NODES.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(sizeof cfg);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        cfg.IODevice = "telnet:" + std::to_string(port);
        cfg.RecNo = n;
        f.seekp(static_cast<std::streamoff>(sizeof cfg) * n);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }
    pid = Spawn("./TARN-HUB " + std::to_string(n));
    for (int waited = 0; waited < 10000; waited += 50) {
        std::ifstream f(g_root / "MAIN/NODESTAT", std::ios::binary);
        f.seekg(256 * n + 1);
        unsigned char b[2] = {};
        if (f.read(reinterpret_cast<char*>(b), 2) && b[0] + 256 * b[1] == 2) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// One key from one caller to the other: the time until the read that brings it to
// the other (keys are lower-case letters, which no cursor sequence holds); then
// both screens are let settle (the typist's own echo, the end of a full line).
bool TimeKey(Caller& from, Caller& to, char key, std::vector<double>& out) {
    while (to.ReadSome(0) || from.ReadSome(0)) {
    }
    const std::size_t before = to.Size();
    const auto sent = Clock::now();
    from.Send(std::string(1, key));
    Clock::time_point at{};
    while (to.Screen().find(key, before) == std::string::npos)
        if (!to.ReadSome(4000, &at)) return false;
    out.push_back(Ms(sent, at));
    while (from.ReadSome(2) || to.ReadSome(0)) {
    }
    to.SkipAll();
    from.SkipAll();
    return true;
}

bool Report(const char* what, const std::vector<double>& v) {
    const double med = Percentile(v, 0.5), p99 = Percentile(v, 0.99);
    const bool ok = med <= 10.0 && p99 <= 30.0;
    std::printf("%-16s n=%zu  median %.3f ms  p99 %.3f ms  max %.3f ms  %s\n", what, v.size(), med, p99,
                Percentile(v, 1.0), ok ? "OK" : "MISSED");
    return ok;
}

int Run(std::uint16_t port) {
    Caller ann(ConnectTo(port));
    if (!LogIn(ann, "Ann Bench")) {
        std::fprintf(stderr, "login on node 1 failed:\n%s\n", ann.Screen().c_str());
        return 1;
    }
    pid_t second = -1;
    int rc = 1;
    if (!StartNode(2, port, second)) {
        std::fprintf(stderr, "node 2 did not come up\n");
    } else {
        Caller bob(ConnectTo(port));
        if (!LogIn(bob, "Bob Bench")) {
            std::fprintf(stderr, "login on node 2 failed:\n%s\n", bob.Screen().c_str());
        } else {
            ann.Send(std::string("chat talk 2") + Enter);
            const bool asked = ann.WaitFor("Calling... please wait.") && bob.WaitFor("would like to chat with you.");
            if (asked) bob.Send(std::string("chat talk 1") + Enter);
            if (!asked || !ann.WaitFor("ESC ends the chat") || !bob.WaitFor("ESC ends the chat") ||
                !ann.WaitFor("Bob Bench on node 2") || !bob.WaitFor("Bob Bench on node 2")) {
                std::fprintf(stderr, "no chat; the callers saw:\n%s\n----\n%s\n", ann.Screen().c_str(), bob.Screen().c_str());
            } else {
                std::vector<double> annToBob, bobToAnn;
                bool ok = true;
                for (int i = 0; ok && i < g_rounds; ++i) {
                    const char key = static_cast<char>('a' + i % 26);
                    ok = TimeKey(ann, bob, key, annToBob) && TimeKey(bob, ann, key, bobToAnn);
                }
                if (!ok) {
                    std::fprintf(stderr, "a key did not arrive\n");
                } else {
                    std::vector<double> all(annToBob);
                    all.insert(all.end(), bobToAnn.begin(), bobToAnn.end());
                    Report("node 1 -> node 2", annToBob);
                    Report("node 2 -> node 1", bobToAnn);
                    rc = Report("both ways", all) ? 0 : 1;
                }
                ann.Send("\x1B");
                bob.WaitFor("Chat (? for menu): ", 4000);
            }
        }
    }
    Stop(second);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rounds") g_rounds = std::max(10, std::atoi(argv[i + 1]));
    const fs::path program = NodeProgram();
    if (program.empty()) return 2;
    char tmpl[] = "/tmp/node_chat_latency.XXXXXX";
    g_root = ::mkdtemp(tmpl);
    const std::uint16_t port = FreePort();
    pid_t node = -1;
    int rc = 1;
    if (!MakeBoard(program, port, node)) std::fprintf(stderr, "the board or its node did not come up\n");
    else rc = Run(port);
    Stop(node);
    fs::remove_all(g_root);
    return rc;
}
