// A caller reading an area of 10,000 messages non-stop through a telnet node: Enter
// at the read prompt, again and again, with the next Enters typed ahead, until the
// area's end; beside it, the plain cost of the library calls that find and read the
// same messages.  Then a second caller dumps the 10,000 unread messages into the
// scratch pad.  Targets: reading at least 20,000 messages a second; the dump at most
// 1 second.
//
//   bench_message_reading [--messages N] [--ahead ENTERS]
#include "bench/bench_node.h"
#include "luma16.h"

namespace {

using namespace benchnode;

int g_messages = 10000;
int g_ahead = 16;  // Enters the caller keeps typed ahead of the prompts it has seen

// Writes the messages into the area callers start in (record 0), through the library.
void WriteMessages(double& libraryMs) {
    unsigned char path[256] = {};
    const std::string root = g_root.string();
    path[0] = static_cast<unsigned char>(root.size());
    std::memcpy(path + 1, root.data(), root.size());
    APIINITDLL(path);
    AreaCfg area{};
    {
        // A new member is given every message of the area to read.
        std::fstream f(g_root / "MAIN/AREAS.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.read(reinterpret_cast<char*>(&area), sizeof area);
        area.OldMsgs = 0;
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&area), sizeof area);
    }
    for (int n = 1; n <= g_messages; ++n) {
        const std::string text = "Message number " + std::to_string(n) +
                                 " of the reading benchmark.\rIt has a second line, a little longer than the "
                                 "first, to be wrapped at the screen's edge by the display.\rAnd a third.";
        MsgHeader h{};
        h.FromUser = 0;
        h.ToUser = -1;
        h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
        h.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
        h.Subject = "Bench " + std::to_string(n);
        h.TextLen = static_cast<std::int32_t>(text.size());
        h.RecNo = -1;
        FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    }
    // What the node cannot do faster: find each message and read its text.
    std::vector<unsigned char> buf(65520);
    const auto start = Clock::now();
    for (int n = 1; n <= g_messages; ++n) {
        MsgHeader h{};
        if (!FIOFINDMSGNO(&h, &area, n)) std::fprintf(stderr, "message %d missing\n", n);
        FIOREADMSGBUF(&h, &area, buf.data());
    }
    libraryMs = Ms(start, Clock::now());
}

// Enter after Enter, a few typed ahead, until the area's end; the time in ms.
bool ReadAll(Caller& c, double& ms) {
    const std::string end = "There are no more messages to read here.";
    const std::size_t from = c.Size();
    const int window = g_ahead;
    int sent = 0;
    const auto start = Clock::now();
    std::size_t prompts = 0, next = from;  // prompts seen; where the next one is looked for
    for (;;) {
        while (sent < static_cast<int>(prompts) + window && sent <= g_messages) {
            c.Send(Enter);
            ++sent;
        }
        if (!c.ReadSome(8000)) return false;
        for (std::size_t at = c.Screen().find(ReadPrompt, next); at != std::string::npos;
             at = c.Screen().find(ReadPrompt, next)) {
            ++prompts;
            next = at + ReadPrompt.size();
        }
        if (c.Screen().find(end, next > 200 ? next - 200 : from) != std::string::npos) break;
    }
    ms = Ms(start, Clock::now());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--messages") g_messages = std::max(10, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--ahead") g_ahead = std::max(1, std::atoi(argv[i + 1]));
    const fs::path program = NodeProgram();
    if (program.empty()) return 2;
    char tmpl[] = "/tmp/message_reading.XXXXXX";
    g_root = ::mkdtemp(tmpl);
    const std::uint16_t port = FreePort();
    pid_t node = -1;
    int rc = 1;
    double libraryMs = 0;
    if (!MakeBoard(program, port, node, [&] { WriteMessages(libraryMs); })) {
        std::fprintf(stderr, "the board or its node did not come up\n");
    } else {
        double readMs = 0, dumpMs = 0;
        bool ok = false;
        {
            Caller c(ConnectTo(port));
            ok = LogIn(c, "Bench Reader") && (c.Send(std::string("r") + Enter), WaitPrompt(c, ReadPrompt)) &&
                 ReadAll(c, readMs);
            if (!ok)
                std::fprintf(stderr, "reading stopped; the caller saw (end):\n%s\n",
                             c.Screen().substr(c.Screen().size() > 3000 ? c.Screen().size() - 3000 : 0).c_str());
            c.Send(std::string("G Y") + Enter);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (ok) {
            Caller c(ConnectTo(port));
            ok = LogIn(c, "Bench Dumper") && (c.Send(std::string("r") + Enter), WaitPrompt(c, ReadPrompt));
            if (ok) {
                c.SkipAll();
                const auto start = Clock::now();
                c.Send(std::string("d u") + Enter);
                ok = c.WaitFor("= " + std::to_string(g_messages), 30000) && WaitPrompt(c, ReadPrompt);
                dumpMs = Ms(start, Clock::now());
            }
            if (!ok)
                std::fprintf(stderr, "the dump failed; the caller saw (end):\n%s\n",
                             c.Screen().substr(c.Screen().size() > 3000 ? c.Screen().size() - 3000 : 0).c_str());
            c.Send(std::string("G Y") + Enter);
        }
        if (ok) {
            const double rate = g_messages / (readMs / 1000.0);
            std::printf("reading %d messages through a telnet node (%d Enters typed ahead): %.0f ms, %.0f messages/s "
                        "(target >= 20000)\n",
                        g_messages, g_ahead, readMs, rate);
            std::printf("library calls alone (find + read text) for them: %.1f ms, %.0f messages/s\n", libraryMs,
                        g_messages / (libraryMs / 1000.0));
            std::printf("dump of %d unread messages into the scratch pad: %.0f ms (target <= 1000), pad %llu bytes\n",
                        g_messages, dumpMs,
                        static_cast<unsigned long long>(fs::file_size(g_root / "MAIN/SCRATCH.001")));
            rc = rate >= 20000 && dumpMs <= 1000 ? 0 : 1;
        }
    }
    Stop(node);
    std::error_code ec;
    fs::remove_all(g_root, ec);
    return rc;
}
