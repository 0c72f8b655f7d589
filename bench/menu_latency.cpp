// How quickly a telnet node answers a command at the menu prompt: the time from the
// last byte of a command line (the Enter) to the first byte of the answer, for a menu
// switch, "?" for a menu screen and a line of three commands, against the round trip
// of a plain loopback TCP echo (a process of its own, as the node) measured in the
// same run.  The node is a real node
// process of a board made by the node program (/INIT), called by a small telnet
// client here; the caller registers once and then types the commands.
//
// Two figures per command: "echo" is the first byte after the Enter (the line editor
// ending the line), "answer" the first byte after the echoed line end (the command's
// own output).  Target: median at most 0.5 ms and at most 3x the echo round trip; p99
// at most 5 ms.
//
//   bench_menu_latency [--rounds N]
//   BENCH_NODE_PREFIX='strace -tt -o node.trace' bench_menu_latency   (the node under a tool)
#include "bench/bench_node.h"

namespace {

using namespace benchnode;

int g_rounds = 300;


struct Sample {
    double Echo;    // first byte after the Enter
    double Answer;  // first byte after the echoed line end
};

// Types line, waits for its echo, then sends the Enter and times the answer; then
// waits for prompt.
bool TimeLine(Caller& c, const std::string& line, const std::string& prompt, std::vector<Sample>& out) {
    c.SkipAll();
    if (!line.empty()) {
        c.Send(line);
        if (!c.WaitFor(line, 4000)) return false;
    }
    const std::size_t before = c.Size();
    const auto sent = Clock::now();
    c.Send(Enter);
    Clock::time_point first{}, now{};
    bool haveFirst = false;
    Sample s{-1, -1};
    while (s.Answer < 0) {
        if (!c.ReadSome(4000, &now)) return false;
        if (!haveFirst) {
            first = now;
            haveFirst = true;
            s.Echo = Ms(sent, first);
        }
        // The line end the editor echoes, then the answer's first byte.
        const std::size_t lineEnd = c.Screen().find("\r\n", before);
        if (lineEnd != std::string::npos && c.Size() > lineEnd + 2) {
            // Bytes after the line end came in this read or a later one.
            s.Answer = Ms(sent, now);
        }
    }
    out.push_back(s);
    return WaitPrompt(c, prompt);
}

// Round trip of one byte through a loopback TCP echo server in a process of its own,
// as the node is.
std::vector<double> EchoRoundTrips(int n) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    const pid_t server = ::fork();
    if (server == 0) {
        const int fd = ::accept(listener, nullptr, nullptr);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char b[64];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, -1);
            const ssize_t got = ::read(fd, b, sizeof b);
            if (got <= 0) break;
            (void)!::write(fd, b, static_cast<std::size_t>(got));
        }
        ::_exit(0);
    }
    const int fd = ConnectTo(ntohs(a.sin_port));
    std::vector<double> rtt;
    for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        (void)!::write(fd, "x", 1);
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, -1);
        char b;
        (void)!::read(fd, &b, 1);
        rtt.push_back(Ms(t0, Clock::now()));
    }
    ::close(fd);
    ::waitpid(server, nullptr, 0);
    ::close(listener);
    return rtt;
}

bool Report(const char* what, const std::vector<Sample>& samples, double echoMedian) {
    std::vector<double> echo, answer;
    for (const Sample& s : samples) {
        echo.push_back(s.Echo);
        answer.push_back(s.Answer);
    }
    const double med = Percentile(answer, 0.5), p99 = Percentile(answer, 0.99);
    const bool ok = med <= 0.5 && med <= 3 * echoMedian && p99 <= 5.0;
    std::printf("%-22s n=%zu  echo median %.3f ms p99 %.3f ms | answer median %.3f ms p99 %.3f ms  (%.1fx echo RTT)  %s\n",
                what, samples.size(), Percentile(echo, 0.5), Percentile(echo, 0.99), med, p99,
                echoMedian > 0 ? med / echoMedian : 0.0, ok ? "OK" : "MISSED");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rounds") g_rounds = std::max(10, std::atoi(argv[i + 1]));
    const fs::path program = NodeProgram();
    if (program.empty()) return 2;
    char tmpl[] = "/tmp/menu_latency.XXXXXX";
    g_root = ::mkdtemp(tmpl);
    const std::uint16_t port = FreePort();
    pid_t node = -1;
    int rc = 1;
    if (!MakeBoard(program, port, node)) {
        std::fprintf(stderr, "the board or its node did not come up\n");
    } else {
        Caller c(ConnectTo(port));
        if (!LogIn(c)) {
            std::fprintf(stderr, "login failed; the caller saw:\n%s\n", c.Screen().c_str());
        } else {
            std::vector<Sample> switches, screens, rounds;
            bool ok = WaitPrompt(c, "");  // the cursor in the main prompt's field
            for (int i = 0; ok && i < g_rounds; ++i) {
                ok = TimeLine(c, "R", ReadPrompt, switches) && TimeLine(c, "M", MainPrompt, switches) &&
                     TimeLine(c, "?", MainPrompt, screens) && TimeLine(c, "R ? M", MainPrompt, rounds);
            }
            const std::vector<double> echo = EchoRoundTrips(g_rounds * 4);
            if (!ok) {
                std::fprintf(stderr, "a command got no answer; the caller saw (end):\n%s\n",
                             c.Screen().substr(c.Screen().size() > 2000 ? c.Screen().size() - 2000 : 0).c_str());
            } else {
                const double echoMedian = Percentile(echo, 0.5);
                std::printf("loopback TCP echo      n=%zu  median %.3f ms  p99 %.3f ms\n", echo.size(), echoMedian,
                            Percentile(echo, 0.99));
                const bool a = Report("menu switch", switches, echoMedian);
                const bool b = Report("\"?\" menu screen", screens, echoMedian);
                const bool d = Report("line of 3 commands", rounds, echoMedian);
                rc = a && b && d ? 0 : 1;
            }
            c.Send(std::string("G Y") + Enter);
        }
    }
    Stop(node);
    fs::remove_all(g_root);
    return rc;
}
