// Offline mail at size: 10,000 new messages in 20 areas packed into a QWK packet
// (the packet files, then Info-ZIP's share apart), while another process goes on
// writing into one of the areas and notes its slowest write; then a REP packet of
// 1,000 replies stored.  Targets: the packet within 2 s; the REP within 1 s.
//
//   bench_offline_mail [--messages N]
#include <sys/wait.h>

#include "bench/bench_node.h"
#include "common/user_records.h"
#include "luma16.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/current_area.h"
#include "node/offline/qwk_format.h"
#include "node/offline/qwk_pack.h"
#include "node/offline/rep_store.h"
#include "node/support/file_routines.h"
#include "platform/process.h"

namespace {

using namespace benchnode;

// Default message count; --messages is floored at Areas, so every area gets at least one message.
int g_messages = 10000;
// Both the board's messages and the replies are spread over this many areas by taking an index
// modulo it.
constexpr int Areas = 20;

// Hands the library the board root as a length-prefixed string, with the length in the first byte:
// a 24-character root gives path[0] = 24. Each process here calls it before its own library calls,
// including the forked writer and main after the node stops.
void InitLib() {
    unsigned char path[256] = {};
    const std::string root = g_root.string();
    path[0] = static_cast<unsigned char>(root.size());
    std::memcpy(path + 1, root.data(), root.size());
    APIINITDLL(path);
}

// The read's result is ignored, so a record that does not read comes back as a zeroed AreaCfg.
AreaCfg AreaAt(int rec) {
    AreaCfg a{};
    FIOREADAREACFG(&a, rec);
    return a;
}

// Areas up to 20, every one open to all, the sysop (user 0) a member of each; the
// messages spread over them.
void FillBoard() {
    InitLib();
    AreaCfg a{};
    for (int rec = 0; rec < Areas; ++rec) {
        // A missing record is created and written with position -1 rather than rec. For rec 3 the
        // code is "B103" and the file AREAB103.REG; opening with app never truncates an existing
        // one.
        if (!FIOREADAREACFG(&a, rec)) {
            a = AreaCfg{};
            a.Name = "Bench area " + std::to_string(rec);
            a.AreaCode = "B" + std::to_string(100 + rec);
            a.FileCode = a.AreaCode.view();
            a.DoorCode = a.AreaCode.view();
            a.BullCode = a.AreaCode.view();
            LumaLong at = -1;
            FIOWRITEAREACFG(&a, &at);
            std::ofstream(g_root / "MAIN/AREA" / ("AREA" + a.AreaCode.str() + ".REG"), std::ios::app);
        }
        // Reads the record again so the flags and rights below are set on what is stored, then
        // writes it back at position rec.
        a = AreaAt(rec);
        a.AreaFlags = AREAFLAG_PUBLIC | AREAFLAG_PRIVATE;
        a.OldMsgs = 0;
        for (auto& r : a.AccessRights) r = RIGHT_READ | RIGHT_WRITE;
        LumaLong at = rec;
        FIOWRITEAREACFG(&a, &at);
        UsrAreaReg reg{};
        reg.RegFlags = REGFLAG_MEMBER;
        LumaLong user = 0;
        FIOWRITEUSRAREAREG(&reg, &a, &user);
    }
    // Message n goes to area n % Areas: message 21 lands in area 1, and 10,000 messages give 500
    // per area.
    for (int n = 0; n < g_messages; ++n) {
        AreaCfg area = AreaAt(n % Areas);
        const std::string text = "Message " + std::to_string(n) +
                                 " of the offline benchmark.\rA second line of words, somewhat longer than the "
                                 "first one is.\rAnd a third.";
        MsgHeader h{};
        h.FromUser = 0;
        h.ToUser = -1;
        h.AddrFlags = MSGADDR_FROM_LOCAL;
        h.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
        h.Subject = "Bench " + std::to_string(n);
        h.TextLen = static_cast<std::int32_t>(text.size());
        h.RecNo = -1;
        FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    }
}

// Another caller writing into area 1 until stop exists; its slowest write (ms) goes
// to result.
pid_t StartWriter(const fs::path& stop, const fs::path& result) {
    // The parent gets the child's pid back at once. The child writes until stopped and leaves
    // through _exit, so it never returns into main.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    InitLib();
    AreaCfg area = AreaAt(1);
    double slowest = 0;
    int writes = 0;
    const std::string text = "Written while the packet is made.\r";
    // Polls for the stop file between writes, sleeping 2 ms each time. Only the FIOWRITEMSG call
    // itself is timed.
    while (!fs::exists(stop)) {
        MsgHeader h{};
        h.FromUser = 1;
        h.ToUser = -1;
        h.AddrFlags = MSGADDR_FROM_LOCAL;
        h.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
        h.Subject = "Meanwhile";
        h.TextLen = static_cast<std::int32_t>(text.size());
        h.RecNo = -1;
        const auto start = Clock::now();
        FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
        slowest = std::max(slowest, Ms(start, Clock::now()));
        ++writes;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Writes "slowest writes" as two space-separated numbers, the form main reads back.
    std::ofstream(result) << slowest << " " << writes;
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--messages") g_messages = std::max(Areas, std::atoi(argv[i + 1]));
    const fs::path program = NodeProgram();
    if (program.empty()) return 2;
    char tmpl[] = "/tmp/offline_mail.XXXXXX";
    g_root = ::mkdtemp(tmpl);
    pid_t nodePid = -1;
    int rc = 1;
    if (!MakeBoard(program, FreePort(), nodePid, FillBoard)) {
        std::fprintf(stderr, "the board did not come up\n");
    } else {
        Stop(nodePid);
        // This process becomes node 2 with the sysop on line.
        InitLib();
        std::string problem;
        if (!node::BindLibrary(problem)) return 2;
        node::NodeNumber = 2;
        node::BuildPaths(g_root.string(), "");
        node::ExistsOrCreate(node::SystemPaths.NodeLogFile.str());
        node::Lib.FIOREADMAINCFG(&node::MainCfg);
        node::Lib.FIOREADLOCALUSR(&node::CurrentUser, 0);
        node::CurrentUserRecNo = 0;
        node::ClearCurrentArea();

        const fs::path work = g_root / "qwkwork";
        fs::create_directories(work);
        const fs::path stop = g_root / "stop", result = g_root / "writer";
        const pid_t writer = StartWriter(stop, result);
        // Gives the writer 200 ms to start writing before the packet timing begins, so the two
        // overlap.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto start = Clock::now();
        const node::QwkPackResult packed = node::WriteQwkFiles(work.string());
        const double packMs = Ms(start, Clock::now());
        // Creating the stop file ends the writer's loop. The waitpid that follows makes sure the
        // result file is complete before it is read.
        std::ofstream(stop).flush();
        ::waitpid(writer, nullptr, 0);
        double slowest = 0;
        int writes = 0;
        // If the result file is missing or unreadable, both values stay 0.
        std::ifstream(result) >> slowest >> writes;

        plat::ProgramRun zip;
        // -j stores bare file names and -X leaves out extra file attributes. The names listed next
        // are relative to WorkDir.
        zip.Args = {"zip", "-q", "-X", "-j", (g_root / "BENCH.QWK").string()};
        for (const auto& e : fs::directory_iterator(work)) zip.Args.push_back(e.path().filename().string());
        zip.WorkDir = work.string();
        const auto zipStart = Clock::now();
        const bool zipped = plat::RunProgram(zip).ExitCode == 0;
        const double zipMs = Ms(zipStart, Clock::now());

        // 1,000 replies, spread over the areas, each answering a message of its area.
        const std::string id = node::QwkBbsId();
        std::string rep = node::QwkFirstBlock(id);
        for (int n = 0; n < 1000; ++n) {
            node::QwkMessage m;
            m.Number = n % Areas;  // a reply packet gives the area number here
            m.Date = "12-13-26";
            m.Time = "21:30";
            m.To = "ALL";
            m.From = node::CurrentUser.Name.str();
            m.Subject = "Re: Bench";
            // Replies cycle through the areas, answering message 1 + n / Areas: reply 45 goes to
            // area 5 and answers message 3, and reply 999 answers message 50.
            m.ReplyTo = 1 + n / Areas;
            m.Text = "Reply " + std::to_string(n) + " written offline.\rWith a second line.";
            node::AppendQwkMessage(rep, m);
        }
        // Only storing is timed; building the REP block above is not.
        const auto repStart = Clock::now();
        const node::RepOutcome stored = node::StoreRepMessages(
            std::span(reinterpret_cast<const std::uint8_t*>(rep.data()), rep.size()), id);
        const double repMs = Ms(repStart, Clock::now());

        std::printf("QWK packet: %u messages from %d areas, packet files %.0f ms, zip %.0f ms (%lld bytes), total %.0f ms "
                    "(target 2000)\n",
                    packed.Messages, Areas, packMs, zipMs,
                    static_cast<long long>(fs::exists(g_root / "BENCH.QWK") ? fs::file_size(g_root / "BENCH.QWK") : 0),
                    packMs + zipMs);
        std::printf("meanwhile another process wrote %d messages into area 1, the slowest in %.1f ms\n", writes, slowest);
        std::printf("REP packet: %d of 1000 replies stored in %.0f ms (target 1000)\n", stored.Stored, repMs);
        // Success needs zip to exit 0, at least g_messages packed, and all 1,000 replies stored.
        // Packed can exceed g_messages because of the writer's extra messages, and the timing
        // targets are printed but not checked.
        rc = zipped && packed.Messages >= static_cast<std::uint32_t>(g_messages) && stored.Stored == 1000 ? 0 : 1;
    }
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ec;
    fs::remove_all(g_root, ec);
    return rc;
}
