// Speed of network mail on one board pair: the export of 10,000 messages from 10
// network areas into one packet archive (target: at most 3 s), and its import on the
// other board into areas that already hold 100,000 messages (10,000 each; target: at
// most 3 s), each with the archiver's share (zip, unzip) shown on its own.  The two
// boards are written into a temporary folder; each side runs in a process of its own
// bound to the library on its board, as a node does.
//
// With the source folder as argument it also times a whole poll between two boards
// made by the node program (scripts/make-board.sh), real node processes on the
// virtual modem with zip, unzip and lrzsz, 1,000 new messages each way (target: at
// most 10 s from the start of the polling node to its end, dial to hang-up within).
//
//   bench_net_packets [SOURCE_DIR]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/netlink_records.h"
#include "common/user_records.h"
#include "luma16.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/usage_log.h"
#include "node/netmail/net_dispatch.h"
#include "node/netmail/packet_archive.h"
#include "node/support/file_routines.h"
#include "node/support/net_address.h"

namespace fs = std::filesystem;

namespace {

constexpr int Areas = 10;
constexpr std::uint32_t AddrA = 0x00010101, AddrB = 0x00020101;

template <class T>
void Append(std::ofstream& out, const T& rec) {
    out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
}

// Replaces area `code`'s messages with n messages to all from user 0, their
// subjects numbered after `subject`, their texts 300 bytes of `fill`.
void WriteArea(const fs::path& root, const std::string& code, int n, std::int32_t stampBase,
               const std::string& subject, char fill) {
    const fs::path base = root / "MAIN/AREA" / ("AREA" + code);
    std::ofstream mhd(base.string() + ".MHD", std::ios::binary), mix(base.string() + ".MIX", std::ios::binary),
        mtx(base.string() + ".MTX", std::ios::binary);
    const std::string text(300, fill);
    for (int i = 0; i < n; ++i) {
        MsgHeader h{};
        h.ToUser = MSG_TO_ALL;
        h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
        h.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
        h.Subject = subject + std::to_string(i);
        h.TextPos = i * static_cast<std::int32_t>(text.size());
        h.TextLen = static_cast<std::int32_t>(text.size());
        h.MsgNo = i + 1;
        h.Lines = 5;
        h.Stamp = stampBase + i;
        h.RecNo = i;
        Append(mhd, h);
        Append(mix, h.MsgNo);
        mtx << text;
    }
}

// A board with Areas network areas of `perArea` messages each (stamps from stampBase),
// one local user and one net link to `other`.
void WriteBoard(const fs::path& root, int perArea, std::int32_t stampBase, const char* otherAddress) {
    fs::create_directories(root / "MAIN" / "AREA");
    fs::create_directories(root / "BULLETS");
    std::ofstream areas(root / "MAIN/AREAS.CFG", std::ios::binary);
    for (int k = 0; k < Areas; ++k) {
        AreaCfg a{};
        const std::string code = "NT" + std::string(k < 10 ? "0" : "") + std::to_string(k);
        a.Name = "Network area " + code;
        a.AreaCode = code;
        a.FileCode = code;
        a.AreaFlags = AREAFLAG_TARNNET | AREAFLAG_PUBLIC;
        Append(areas, a);
        const fs::path base = root / "MAIN/AREA" / ("AREA" + code);
        WriteArea(root, code, perArea, stampBase + k * 100000, "Message ", 'x');
        std::ofstream net(base.string() + ".NET", std::ios::binary);
        std::ofstream(base.string() + ".REG", std::ios::binary);
        Append(net, NetExport{});
    }
    LocalUsr u{};
    u.Name = "Bench User";
    std::ofstream(root / "MAIN/LOCALUSR.REG", std::ios::binary).write(reinterpret_cast<const char*>(&u), sizeof u);
    std::uint16_t key = 0;
    std::ofstream(root / "MAIN/LOCALUSR.IDX", std::ios::binary).write(reinterpret_cast<const char*>(&key), 2);
    for (const char* f : {"MAIN/NETUSR.REG", "MAIN/NETUSR.IDX", "MAIN/USAGELOG.SYS"}) std::ofstream(root / f);
    NetLinkCfg l{};
    l.LinkType = LINK_NODE;
    l.LinkAddress = otherAddress;
    l.LinkPacked = node::PackAddress(otherAddress);
    l.RecNo = 0;
    std::ofstream(root / "MAIN/NETLINKS.CFG", std::ios::binary).write(reinterpret_cast<const char*>(&l), sizeof l);
}

// Runs body as node 1 of the board in a child process; the child's exit code.
int OnBoard(const fs::path& root, std::uint32_t own, const std::function<void()>& body) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string r = root.string();
        LumaStr path{};
        path[0] = static_cast<unsigned char>(r.size());
        std::memcpy(path + 1, r.data(), r.size());
        APIINITDLL(path);
        std::memset(&node::MainCfg, 0, sizeof node::MainCfg);
        node::MainCfg.ResponseTime = 10;
        node::PackedToBytes(own, node::MainCfg.OwnAddress);
        node::MainCfg.ZipPath = "zip";
        node::MainCfg.UnzipPath = "unzip";
        node::MainCfg.SysOpName = "Bench User";
        node::SystemDir = r;
        node::NodeNumber = 1;
        node::BuildPaths(r, "");
        node::EnsureDir(node::SystemPaths.WorkDir.str());
        node::ExistsOrCreate(node::SystemPaths.NodeLogFile.str());
        std::string problem;
        if (!node::BindLibrary(problem)) ::_exit(2);
        body();
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int Sh(const std::string& command) { return std::system(command.c_str()); }

// A whole poll between two boards made by the node program.
void TimePoll(const std::string& source, const fs::path& dir) {
    const std::string build = fs::read_symlink("/proc/self/exe").parent_path().string();
    const fs::path host = dir / "host", caller = dir / "caller";
    const int hostPort = 24190, callerPort = 24191;
    const std::string make = "'" + source + "/scripts/make-board.sh' '" + build + "' ";
    if (Sh(make + "'" + host.string() + "' " + std::to_string(hostPort) + " </dev/null >/dev/null 2>&1") != 0 ||
        Sh(make + "'" + caller.string() + "' " + std::to_string(callerPort) + " </dev/null >/dev/null 2>&1") != 0) {
        std::printf("poll: boards could not be made\n");
        return;
    }
    const std::string cfg = "'" + build + "/tarn-cfg' --board ", setup = "'" + build + "/net_link_setup' ";
    Sh(cfg + "'" + host.string() + "' main set OwnAddress=1.1.2 SysOpName='Host Sysop' >/dev/null");
    Sh(cfg + "'" + caller.string() + "' main set OwnAddress=1.1.1 SysOpName='Caller Sysop' >/dev/null");
    Sh(setup + "link '" + host.string() + "' 1 1.1.1 '' PW 'Caller'");
    Sh(setup + "user '" + host.string() + "' 'Caller Sysop' PW");
    Sh(setup + "link '" + caller.string() + "' 0 1.1.2 127.1:" + std::to_string(hostPort) + " PW 'Host'");
    WriteArea(host, "0SUP", 1000, 70000000, "Poll message ", 'y');
    WriteArea(caller, "0SUP", 1000, 80000000, "Poll message ", 'y');
    const pid_t node = ::fork();
    if (node == 0) {
        ::chdir(host.c_str());
        ::execl("./TARN-HUB", "./TARN-HUB", "1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::sleep(2);
    const auto start = std::chrono::steady_clock::now();
    Sh("cd '" + caller.string() + "' && ./TARN-HUB 1 /POLL </dev/null >/dev/null 2>&1");
    const double took = Seconds(start);
    ::kill(node, SIGTERM);
    ::waitpid(node, nullptr, 0);
    const auto count = [](const fs::path& board) {
        return fs::file_size(board / "MAIN/AREA/AREA0SUP.MHD") / sizeof(MsgHeader);
    };
    std::printf("poll with 1,000 new messages each way: %.3f s target 10 s (0SUP: host %ju, caller %ju messages, 2,000 expected)\n",
                took, static_cast<std::uintmax_t>(count(host)), static_cast<std::uintmax_t>(count(caller)));
}

int main(int argc, char** argv) {
    const fs::path dir = fs::temp_directory_path() / ("bench-net-" + std::to_string(::getpid()));
    const fs::path a = dir / "a", b = dir / "b";
    WriteBoard(a, 1000, 1000000, "1.1.2");
    WriteBoard(b, 10000, 50000000, "1.1.1");
    std::printf("boards written: A 10 areas x 1,000 messages, B 10 areas x 10,000 messages\n");

    OnBoard(a, AddrA, [] {
        const auto start = std::chrono::steady_clock::now();
        node::NetDispatch("1.1.2", "", 'E');
        const double total = Seconds(start);
        std::printf("export of 10,000 messages: %.3f s (archiver %.3f s, the rest %.3f s) target 3 s\n", total,
                    node::ArchiverMilliseconds() / 1000.0, total - node::ArchiverMilliseconds() / 1000.0);
    });
    const std::string archive = node::ArchiveBaseName(AddrB) + ".ZIP";
    std::printf("archive: %.1f MB\n", static_cast<double>(fs::file_size(a / archive)) / 1e6);
    fs::create_directories(b / "TEMP.001");
    fs::copy_file(a / archive, b / "TEMP.001" / archive);
    OnBoard(b, AddrB, [] {
        const auto start = std::chrono::steady_clock::now();
        node::NetDispatch("1.1.1", "", 'I');
        const double total = Seconds(start);
        std::printf("import into 100,000 messages: %.3f s (archiver %.3f s, the rest %.3f s) target 3 s\n", total,
                    node::ArchiverMilliseconds() / 1000.0, total - node::ArchiverMilliseconds() / 1000.0);
    });
    std::uintmax_t headers = 0;
    for (int k = 0; k < Areas; ++k)
        headers += fs::file_size(b / "MAIN/AREA" / ("AREANT0" + std::to_string(k) + ".MHD")) / sizeof(MsgHeader);
    std::printf("messages on B afterwards: %ju (expected 110,000)\n", headers);
    if (argc > 1) TimePoll(argv[1], dir);
    fs::remove_all(dir);
    return headers == 110000 ? 0 : 1;
}
