// The whole download and upload commands of a telnet node with ZModem, against plain
// sz to rz over a loopback TCP connection, measured side by side in one run.  A board
// made by the node program (/INIT) holds a file of --size-mb MB (100 by default) in its
// file area; a caller logged in over telnet downloads it with "D" and real rz on his
// side (his terminal program decodes telnet for rz), and uploads it again under a new
// name with "Up" and real sz.  A command is timed from the command line the caller
// sends to the file menu's prompt after it, so it holds the node's own work (the
// selection, the send list, the hand-over of the line, the booking; the receive
// directory, the description, the move into the upload directory) besides the pump.
// Each round runs the plain transfer right before the command it is set against.
// Target: the node reaches at least 90% of the plain rate both ways.  Each command is
// also reported up to the end of the caller's program, without the quiet the node
// waits for after a transfer before it speaks again (on loopback some 25 ms).
//
//   bench_transfer_commands [--size-mb N] [--rounds N]
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/bench_node.h"
#include "bench/telnet_relay.h"
#include "common/dir_records.h"
#include "common/protocol_records.h"
#include "node/files/dir_entries.h"

namespace {

using namespace benchnode;
using benchrelay::PlainLoopback;
using benchrelay::RelayProgram;
using benchrelay::Seconds;

const std::string FilesPrompt = "Files (? for menu): ";
const std::string SelectPrompt = " min so far; /A abandon, /L list, /R remove): ";

std::size_t g_sizeMb = 100;
// File operations never throw here (a thrown error would leave the node running); a
// step that went wrong shows in the transfer's check.
std::error_code g_fsError;
fs::path g_program;

std::uintmax_t Bytes() { return g_sizeMb * 1024 * 1024; }

template <class T>
std::vector<T> ReadAll(const fs::path& p) {
    std::vector<T> out;
    std::ifstream in(p, std::ios::binary);
    for (T rec{}; in.read(reinterpret_cast<char*>(&rec), sizeof rec);) out.push_back(rec);
    return out;
}

template <class T>
void WriteAll(const fs::path& p, const std::vector<T>& recs) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(recs.data()), static_cast<std::streamsize>(recs.size() * sizeof(T)));
}

void MakePayload(const fs::path& p) {
    std::mt19937_64 rng(42);
    std::vector<std::uint64_t> block(1 << 17);
    std::ofstream f(p, std::ios::binary);
    for (std::size_t written = 0; written < Bytes(); written += block.size() * 8) {
        for (auto& w : block) w = rng();
        f.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
}

// The board's set-up before its node starts: callers may download in every area, have
// time for a slow estimate, the line says 57600 bps, ZModem goes through the board's
// transfer driver, and BIG.BIN (the payload) is an entry of the main file area.
void SetUpBoard() {
    auto areas = ReadAll<AreaCfg>(g_root / "MAIN/AREAS.CFG");
    for (AreaCfg& a : areas)
        for (auto& r : a.AccessRights) r |= 0x08;
    WriteAll(g_root / "MAIN/AREAS.CFG", areas);
    auto cfg = ReadAll<MainCfg>(g_root / "MAIN/LUMA.CFG");
    cfg.at(0).NewUserTime = 10000;
    WriteAll(g_root / "MAIN/LUMA.CFG", cfg);
    auto nodes = ReadAll<NodeCfg>(g_root / "MAIN/NODES.CFG");
    nodes.at(1).InitBaud = 57600;
    WriteAll(g_root / "MAIN/NODES.CFG", nodes);
    ProtocolCfg p{};
    p.Letter = 'Z';
    p.Name = "ZModem";
    p.Path = (g_program.parent_path() / "tarn-xfer").string();
    p.Upload = "/P&h /L&s /Rz &u";
    p.Download = "/P&h /L&s /Sz &l";
    p.Type = 5;
    p.AutoRec = "**\x18";
    WriteAll(g_root / "MAIN/PROTOCOL.CFG", std::vector<ProtocolCfg>{p});

    fs::create_directories(g_root / "UPLOADS", g_fsError);
    fs::create_hard_link(g_root / "payload.bin", g_root / "UPLOADS/BIG.BIN", g_fsError);
    DirEntry e{};
    e.FileName = "BIG.BIN";
    e.Desc1 = "The benchmark's file";
    e.Uploaded = {2026, 12, 1, 10, 0};
    e.FileSize = static_cast<std::int32_t>(Bytes());
    e.EntryDirNo = 1;
    WriteAll(g_root / "MAIN/AREA/AREAMAIN.DIR", std::vector<DirEntry>{e});
    WriteAll(g_root / "MAIN/AREA/AREAMAIN.NIX", std::vector<std::uint16_t>{node::EntryNameKey(e)});
    WriteAll(g_root / "MAIN/AREA/AREAMAIN.DIX", std::vector<std::uint16_t>{node::EntryDateKey(e)});
}

constexpr int StatusAtMenu = 10;

std::size_t CountIn(const fs::path& p, const std::string& text) {
    const std::string s = ReadFile(p);
    std::size_t n = 0;
    for (std::size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
    return n;
}

bool SameAsPayload(const fs::path& p) {
    return fs::exists(p) && fs::file_size(p) == Bytes() &&
           std::system(("cmp -s '" + (g_root / "payload.bin").string() + "' '" + p.string() + "'").c_str()) == 0;
}

struct Pair {
    double Plain = 0, Node = 0;
    double ToProgramEnd = 0;  // the command up to the end of the caller's rz or sz
};

// Plain sz to rz of the payload; seconds, 0 when it failed.
double Plain(const fs::path& sendDir, const std::string& name) {
    const fs::path in = g_root / "plain";
    fs::remove_all(in, g_fsError);
    fs::create_directories(in, g_fsError);
    const auto r = PlainLoopback({"sz", "-q", name}, sendDir, {"rz", "-q", "-y"}, in);
    const bool ok = r.Ok && SameAsPayload(in / name);
    fs::remove_all(in, g_fsError);
    return ok ? r.Seconds : 0;
}

double Failed(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 0;
}

// Node 1's activity in the node status file.
int NodeActivity() {
    std::ifstream f(g_root / "MAIN/NODESTAT", std::ios::binary);
    f.seekg(256 + 1);
    unsigned char b[2] = {};
    return f.read(reinterpret_cast<char*>(b), 2) ? b[0] + 256 * b[1] : -1;
}

// "D BIG.BIN", Enter at the selection prompt, rz at the caller, up to the end of the
// command: the next prompt, or (when rz took the node's last words as protocol bytes
// while it was closing) the node's status back from the transfer; the next command is
// then typed ahead.
double Download(Caller& c, int fd, double& toProgramEnd) {
    const fs::path in = g_root / "downloaded";
    fs::remove_all(in, g_fsError);
    fs::create_directories(in, g_fsError);
    const std::size_t booked = CountIn(g_root / "MAIN/USAGELOG.001", "File(s) downloaded from ");
    const auto start = Clock::now();
    c.Send(std::string("D BIG.BIN") + Enter);
    if (!c.WaitFor(SelectPrompt, 30000) || !c.WaitFor("D")) return Failed("no selection prompt");
    c.Send(Enter);
    if (!c.WaitFor("Start your ZModem-download now.", 30000)) return Failed("no download announcement");
    auto end = start;
    const auto r = RelayProgram(fd, {"rz", "-q", "-y"}, in, [&](std::string_view after) {
        if (after.find(FilesPrompt) == std::string_view::npos && NodeActivity() != StatusAtMenu) return false;
        end = Clock::now();
        return true;
    });
    const bool ok = r.ExitCode == 0 && end > start &&
                    CountIn(g_root / "MAIN/USAGELOG.001", "File(s) downloaded from ") == booked + 1 &&
                    SameAsPayload(in / "BIG.BIN");
    toProgramEnd = Seconds(start, r.Ended);
    if (!ok) std::fprintf(stderr, "download failed: rz %d, the node said after it:\n%s\n", r.ExitCode, r.After.c_str());
    fs::remove_all(in, g_fsError);
    return ok ? Seconds(start, end) : 0;
}

// "Up", sz at the caller, a description typed at once, up to the next prompt.
double Upload(Caller& c, int fd, const std::string& name, double& toProgramEnd) {
    const auto start = Clock::now();
    c.Send(std::string("Up") + Enter);
    if (!c.WaitFor("Start your upload with ZModem.", 30000)) return Failed("no upload announcement");
    auto end = start;
    int step = 0;
    const auto r = RelayProgram(fd, {"sz", "-q", name}, g_root / "caller", [&](std::string_view after) {
        const std::size_t name_at = after.find(name, after.find("Description:"));
        if (step == 0 && after.find("Description:") != std::string_view::npos && name_at != std::string_view::npos) {
            c.Send(std::string("Bench upload") + Enter);
            step = 1;
        }
        if (step == 1 && after.find("Description, line 2:", name_at) != std::string_view::npos) {
            c.Send(Enter);
            step = 2;
        }
        if (step < 2 || after.find(FilesPrompt, name_at) == std::string_view::npos) return false;
        end = Clock::now();
        return true;
    });
    const bool ok = r.ExitCode == 0 && end > start && SameAsPayload(g_root / "UPLOADS" / name);
    toProgramEnd = Seconds(start, r.Ended);
    if (!ok) std::fprintf(stderr, "upload failed: sz %d, the node said after it:\n%s\n", r.ExitCode, r.After.c_str());
    fs::remove(g_root / "UPLOADS" / name, g_fsError);
    return ok ? Seconds(start, end) : 0;
}

void Report(const char* what, const std::vector<Pair>& runs) {
    double plain = 0, node = 0, toEnd = 0, bestPlain = 1e9, bestNode = 1e9;
    const double mb = static_cast<double>(g_sizeMb);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Pair& p = runs[i];
        std::printf("  %s round %zu: plain %.1f MB/s, node %.1f MB/s: %.1f%%\n", what, i + 1, mb / p.Plain,
                    mb / p.Node, 100.0 * p.Plain / p.Node);
        plain += p.Plain;
        node += p.Node;
        toEnd += p.ToProgramEnd;
        bestPlain = std::min(bestPlain, p.Plain);
        bestNode = std::min(bestNode, p.Node);
    }
    std::printf("%s %zu MB x %zu: all rounds plain %.1f MB/s, node %.1f MB/s: %.1f%%; best rounds %.1f vs %.1f MB/s: %.1f%%\n",
                what, g_sizeMb, runs.size(), mb * static_cast<double>(runs.size()) / plain,
                mb * static_cast<double>(runs.size()) / node, 100.0 * plain / node, mb / bestPlain, mb / bestNode,
                100.0 * bestPlain / bestNode);
    std::printf("%s up to the end of the caller's program: node %.1f MB/s: %.1f%% of plain\n", what,
                mb * static_cast<double>(runs.size()) / toEnd, 100.0 * plain / toEnd);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size-mb") g_sizeMb = std::max<std::size_t>(1, std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--rounds") rounds = std::max(1, std::atoi(argv[++i]));
    }
    g_program = NodeProgram();
    if (g_program.empty()) return 2;
    char tmpl[] = "/tmp/bench_transfer_commands.XXXXXX";
    g_root = ::mkdtemp(tmpl);
    MakePayload(g_root / "payload.bin");
    fs::create_directories(g_root / "caller", g_fsError);
    const std::uint16_t port = FreePort();
    pid_t node = -1;
    int rc = 1;
    if (!MakeBoard(g_program, port, node, SetUpBoard)) {
        std::fprintf(stderr, "the board or its node did not come up\n");
    } else {
        const int fd = ConnectTo(port);
        Caller c(fd);
        if (!LogIn(c)) {
            std::fprintf(stderr, "login failed; the caller saw:\n%s\n", c.Screen().c_str());
        } else {
            c.Send(std::string("F") + Enter);
            bool ok = WaitPrompt(c, FilesPrompt);
            std::vector<Pair> downloads, uploads;
            for (int i = 0; ok && i < rounds; ++i) {
                Pair d;
                d.Plain = Plain(g_root, "payload.bin");
                d.Node = Download(c, fd, d.ToProgramEnd);
                const std::string name = "UP" + std::to_string(i + 1) + ".BIN";
                fs::create_hard_link(g_root / "payload.bin", g_root / "caller" / name, g_fsError);
                Pair u;
                u.Plain = Plain(g_root / "caller", name);
                u.Node = Upload(c, fd, name, u.ToProgramEnd);
                ok = d.Plain > 0 && d.Node > 0 && u.Plain > 0 && u.Node > 0;
                downloads.push_back(d);
                uploads.push_back(u);
            }
            if (ok) {
                Report("ZModem download", downloads);
                Report("ZModem upload", uploads);
                rc = 0;
            } else {
                std::fprintf(stderr, "a run failed; the caller saw (end):\n%s\n",
                             c.Screen().substr(c.Screen().size() > 2000 ? c.Screen().size() - 2000 : 0).c_str());
            }
        }
    }
    Stop(node);
    std::error_code ignored;
    if (rc != 0 && std::getenv("BENCH_KEEP")) std::fprintf(stderr, "the board is kept in %s\n", g_root.c_str());
    else fs::remove_all(g_root, ignored);
    return rc;
}
