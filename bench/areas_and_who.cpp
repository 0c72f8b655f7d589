// Speed of two lists a caller asks for often: the area list with the caller's unread
// counts on a board of 200 areas holding 10,000 messages each (target: at most 50 ms
// from the command to the last line), and who is on line on a board of 250 nodes
// (target: at most 10 ms).  The commands run in this process as a node does, bound to
// the library on a board written here; their output goes through the node's output
// routines to a headless console.
//
// Two area-list cases: the caller has read all but the last 50 messages of each area
// (a caller who calls now and then), and the caller has read nothing anywhere (every
// message of the board unread: the worst case, each area's headers read in full).
//
//   bench_areas_and_who [benchmark flags]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/node_records.h"
#include "common/user_records.h"
#include "luma16.h"
#include "node/commands/node_commands.h"
#include "node/commands/show_areas.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/global/language_file.h"
#include "node/global/system_texts.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"

namespace {
namespace fs = std::filesystem;

constexpr int kAreas = 200;
constexpr std::int32_t kMessages = 10000;
constexpr int kNodes = 250;
constexpr std::int32_t kCaller = 0;

std::string Code(int i) {
    char c[8];
    std::snprintf(c, sizeof c, "A%03d", i);
    return c;
}

struct Board {
    fs::path root;
    std::vector<AreaCfg> areas;

    Board() {
        root = fs::temp_directory_path() / ("tarn-bench-areas-" + std::to_string(::getpid()));
        fs::create_directories(root / "MAIN" / "AREA");
        node::NodeNumber = 1;
        node::BuildPaths(root.string(), "");
        node::MainCfg.ResponseTime = 10;
        unsigned char path[256] = {};
        path[0] = static_cast<unsigned char>(root.string().size());
        std::memcpy(path + 1, root.c_str(), root.string().size());
        APIINITDLL(path);
        std::string problem;
        if (!node::BindLibrary(problem)) std::fprintf(stderr, "%s\n", problem.c_str());
        WriteAreas();
        WriteNodes();
        LoadTexts();
        plat::ConsoleUseHeadless();
        node::ScreenLength = 0;
        std::memset(&node::CurrentUser, 0, sizeof node::CurrentUser);
        node::CurrentUser.AccessLevel = 1;
        node::CurrentUser.RecNo = kCaller;
        node::CurrentUserRecNo = kCaller;
        node::ClearCurrentArea();
        node::SelectAreaNo(0);
    }
    ~Board() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void WriteAreas() {
        std::vector<MsgHeader> headers(kMessages);
        std::vector<std::int32_t> numbers(kMessages);
        for (std::int32_t n = 1; n <= kMessages; ++n) {
            MsgHeader& h = headers[n - 1];
            h.MsgNo = numbers[n - 1] = n;
            h.RecNo = n - 1;
            h.FromUser = 1 + n % 40;
            const bool toCaller = n % 100 == 0;
            h.ToUser = toCaller ? kCaller : -1;
            h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
            h.MsgStatus = MSGSTAT_ALIVE | (toCaller ? MSGSTAT_PRIVATE : MSGSTAT_PUBLIC);
            h.TextPos = -1;
            h.Subject = "A subject of this message";
        }
        for (int i = 0; i < kAreas; ++i) {
            AreaCfg a{};
            a.Name = "Discussion area number " + std::to_string(i);
            a.AreaCode = Code(i);
            a.FileCode = Code(i);
            a.DoorCode = Code(i);
            a.AreaFlags = AREAFLAG_PUBLIC | AREAFLAG_PRIVATE | AREAFLAG_MAY_RESIGN;
            for (auto& r : a.AccessRights) r = RIGHT_READ | RIGHT_WRITE;
            a.RecNo = i;
            areas.push_back(a);
            const fs::path base = root / "MAIN/AREA" / ("AREA" + Code(i));
            std::ofstream(base.string() + ".MHD", std::ios::binary)
                .write(reinterpret_cast<const char*>(headers.data()), headers.size() * sizeof(MsgHeader));
            std::ofstream(base.string() + ".MIX", std::ios::binary)
                .write(reinterpret_cast<const char*>(numbers.data()), numbers.size() * sizeof(std::int32_t));
            std::ofstream(base.string() + ".MTX", std::ios::binary);
            std::ofstream(base.string() + ".REG", std::ios::binary);
        }
        std::ofstream(root / "MAIN/AREAS.CFG", std::ios::binary)
            .write(reinterpret_cast<const char*>(areas.data()), areas.size() * sizeof(AreaCfg));
    }

    // The caller, a member everywhere, has read up to lastRead in every area.
    void ReadUpTo(std::int32_t lastRead) {
        for (AreaCfg& a : areas) {
            UsrAreaReg reg{};
            reg.LastRead = lastRead;
            reg.RegFlags = REGFLAG_MEMBER;
            LumaLong user = kCaller;
            FIOWRITEUSRAREAREG(&reg, &a, &user);
        }
        node::SelectAreaNo(0);
    }

    void WriteNodes() {
        std::ofstream f(root / "MAIN/NODESTAT", std::ios::binary);
        for (int n = 0; n < kNodes; ++n) {
            NodeStat s{};
            s.NodeNo = static_cast<std::uint8_t>(n);
            s.Status = n % 25 == 0 ? 2 : 10 + n % 7;
            s.ConnectSpeed = n == 0 ? 0 : 28800;
            s.ErrorCorrected = n % 2;
            s.UserName = "Caller Number " + std::to_string(n);
            s.City = "Springfield";
            s.Available = 1;
            f.write(reinterpret_cast<const char*>(&s), sizeof s);
        }
    }

    static void LoadTexts() {
        for (const fs::path& dir : {fs::path(__FILE__).parent_path().parent_path(), fs::current_path(),
                                    fs::current_path().parent_path()}) {
            const fs::path file = dir / "board/MENUS/LUMATEXT.E";
            if (!fs::exists(file)) continue;
            node::SystemPaths.TextFileBase = (dir / "board/MENUS/LUMATEXT.").string();
            node::SetCurrentLanguage(0);
            if (node::LoadLanguage('E')) return;
        }
        std::fprintf(stderr, "the English language file was not found: texts show as missing\n");
    }
};

Board& TheBoard() {
    static Board b;
    return b;
}

void AreaList(benchmark::State& state, std::int32_t lastRead) {
    Board& b = TheBoard();
    b.ReadUpTo(lastRead);
    for (auto _ : state) {
        node::CommandLine = "all";
        node::ShowAreas(false);
    }
}

void BM_AreaListFiftyUnreadEach(benchmark::State& state) { AreaList(state, kMessages - 50); }
void BM_AreaListAllUnread(benchmark::State& state) { AreaList(state, 0); }

void BM_WhoIsOnLine(benchmark::State& state) {
    TheBoard();
    for (auto _ : state) node::WhoStatus();
}

BENCHMARK(BM_AreaListFiftyUnreadEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaListAllUnread)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WhoIsOnLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
