// A caller pastes 200 KB of text into the full-screen editor of a telnet node and
// saves: the processor time the node process spends from the first pasted byte to
// the saved message (the text fills the message buffer; what does not fit rings the
// bell), read from /proc before and after.
//
// Target: at most 1 s of the node's processor time.
//
//   bench_editor_paste [--kb N]   (N kilobytes pasted, 200 by default)
#include <atomic>
#include <sstream>

#include "bench/bench_node.h"

namespace {

using namespace benchnode;

int g_kb = 200;

// The node program itself: the process started, or its child when a shell stayed
// in between.
pid_t NodeProcess(pid_t started) {
    const std::string comm = ReadFile("/proc/" + std::to_string(started) + "/comm");
    if (comm.rfind("sh", 0) != 0) return started;
    std::istringstream children(ReadFile("/proc/" + std::to_string(started) + "/task/" + std::to_string(started) + "/children"));
    pid_t child = -1;
    return children >> child ? child : started;
}

int Run(std::uint16_t port, pid_t node) {
    Caller c(ConnectTo(port));
    if (!LogIn(c, "Paste Bench")) {
        std::fprintf(stderr, "login failed:\n%s\n", c.Screen().c_str());
        return 1;
    }
    c.Send(std::string("r") + Enter);
    bool there = c.WaitFor(ReadPrompt);
    if (there) c.Send(std::string("e All \"Pasted text\"") + Enter);
    there = there && c.WaitFor("Which editor? ");
    if (there) c.Send("F\r");
    if (!there || !c.WaitFor("F2=save")) {
        std::fprintf(stderr, "no full-screen editor:\n%s\n", c.Screen().c_str());
        return 1;
    }
    std::string paste;
    while (paste.size() < static_cast<std::size_t>(g_kb) * 1024)
        paste += "The quick brown fox jumps over the lazy dog, line " + std::to_string(paste.size() / 64) + " of a paste.\r";
    paste.resize(static_cast<std::size_t>(g_kb) * 1024);

    const pid_t process = NodeProcess(node);
    const double before = CpuSeconds(process);
    const auto start = Clock::now();
    // The node's screen is read while the paste goes out, so that neither side blocks.
    std::atomic<bool> sent{false};
    bool saved = false;
    std::thread reader([&] {
        while (!sent) c.ReadSome(20);
        saved = c.WaitFor("Your message is saved as #", 120000);
    });
    for (std::size_t at = 0; at < paste.size(); at += 4096) c.Send(std::string_view(paste).substr(at, 4096));
    c.Send("\x1A");  // Ctrl-Z: save
    sent = true;
    reader.join();
    const double wallMs = Ms(start, Clock::now());
    const double cpu = CpuSeconds(process) - before;
    if (!saved) {
        std::fprintf(stderr, "the message was not saved; the screen ends:\n%s\n",
                     c.Screen().substr(c.Screen().size() > 2000 ? c.Screen().size() - 2000 : 0).c_str());
        return 1;
    }
    const bool ok = cpu <= 1.0;
    std::printf("paste of %d KB into the full-screen editor: node CPU %.3f s, wall %.0f ms  %s\n", g_kb, cpu, wallMs,
                ok ? "OK" : "MISSED");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--kb") g_kb = std::max(1, std::atoi(argv[i + 1]));
    const fs::path program = NodeProgram();
    if (program.empty()) return 2;
    char tmpl[] = "/tmp/editor_paste.XXXXXX";
    g_root = ::mkdtemp(tmpl);
    const std::uint16_t port = FreePort();
    pid_t node = -1;
    int rc = 1;
    // The area callers start in takes their messages.
    const auto writable = [] {
        std::fstream f(g_root / "MAIN/AREAS.CFG", std::ios::in | std::ios::out | std::ios::binary);
        AreaCfg area{};
        f.read(reinterpret_cast<char*>(&area), sizeof area);
        area.AreaFlags |= AREAFLAG_PUBLIC;
        for (auto& r : area.AccessRights) r |= RIGHT_WRITE;
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&area), sizeof area);
    };
    if (!MakeBoard(program, port, node, writable)) std::fprintf(stderr, "the board or its node did not come up\n");
    else rc = Run(port, node);
    Stop(node);
    std::error_code ec;
    fs::remove_all(g_root, ec);
    return rc;
}
