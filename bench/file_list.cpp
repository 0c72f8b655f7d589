// A file list of 10,000 entries in one directory, streamed without page prompts: the
// whole command (directory file read in blocks, both entry lines formatted from the
// language's texts, written out) with the output going to a headless console, so the
// figure is the node's own work per entry.  Target: at least 50,000 entries a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/dir_records.h"
#include "luma16.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/fileareas/file_lists.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "node/global/command_input.h"
#include "node/global/language_file.h"
#include "node/global/system_texts.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"
#include "platform/dir_list.h"

namespace {

// The count of entries in the single directory, and how many entries each listing must show.
constexpr int kEntries = 10000;

template <class T>
void WriteAll(const std::filesystem::path& p, const std::vector<T>& recs) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(recs.data()),
                                              static_cast<std::streamsize>(recs.size() * sizeof(T)));
}

// A one-directory file area for the listing, with the shipped English texts loaded and output sent
// to a headless console.
class Board {
public:
    Board() {
        root_ = std::filesystem::temp_directory_path() / ("tarn-bench-list-" + std::to_string(std::random_device{}()));
        const auto main = root_ / "MAIN";
        std::filesystem::create_directories(main / "AREA");
        AreaCfg area{};
        area.Name = "Files";
        area.AreaCode = "FILE";
        area.FileCode = "FILE";
        WriteAll(main / "AREAS.CFG", std::vector<AreaCfg>{area});
        // Directory number 1, which every entry's EntryDirNo points at.
        DirCfg dir{};
        dir.DirNo = 1;
        dir.DirName = "Uploads";
        dir.DirPath = (root_ / "UPLOADS").string();
        WriteAll(main / "DIRSFILE.CFG", std::vector<DirCfg>{dir});
        std::mt19937 rng(17);
        std::vector<DirEntry> entries(kEntries);
        std::vector<std::uint16_t> names(kEntries), dates(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            DirEntry& e = entries[i];
            std::memset(&e, 0, sizeof e);
            // Names run from FILE0.ZIP to FILE9999.ZIP. All upload dates fall on 11 May, in a
            // random year from 1990 to 2019.
            e.FileName = "FILE" + std::to_string(i) + ".ZIP";
            e.Desc1 = "A file of the benchmark, number " + std::to_string(i);
            e.Desc2 = "with a second line of description";
            e.Uploaded = LumaDateTime{static_cast<std::uint16_t>(1990 + rng() % 30), 5, 11, 12, 0};
            e.FileSize = static_cast<std::int32_t>(rng() % 3000000);
            e.DownloadCount = static_cast<std::int32_t>(rng() % 2000);
            e.EntryDirNo = 1;
            names[i] = node::EntryNameKey(e);
            dates[i] = node::EntryDateKey(e);
        }
        WriteAll(main / "AREA" / "AREAFILE.DIR", entries);
        WriteAll(main / "AREA" / "AREAFILE.NIX", names);
        WriteAll(main / "AREA" / "AREAFILE.DIX", dates);

        // The same length-prefixed root path that APIINITDLL takes in the other benchmarks.
        unsigned char path[256];
        const std::string r = root_.string();
        path[0] = static_cast<unsigned char>(r.size());
        std::memcpy(path + 1, r.data(), r.size());
        APIINITDLL(path);
        std::string problem;
        node::BindLibrary(problem);
        std::memset(&node::MainCfg, 0, sizeof node::MainCfg);
        node::NodeNumber = 1;
        node::BuildPaths(r, "");
        node::CurrentArea.Area = area;
        // The shipped English texts, beside the build folder in the source tree.
        const auto exe = std::filesystem::path(plat::ExecutablePath());
        // The language files are looked up from the folder above the executable's folder.
        node::SystemPaths.TextFileBase = (exe.parent_path().parent_path() / "board/MENUS/LUMATEXT.").string();
        plat::ConsoleUseHeadless();
        // ok_ records whether the English texts loaded. Without them the benchmark reports an
        // error instead of running.
        ok_ = node::LoadLanguage('E');
        node::Link.ConnectSpeed = 28800;
        // A screen length of 0 keeps the list from stopping for page prompts.
        node::ScreenLength = 0;
    }
    ~Board() { std::filesystem::remove_all(root_); }
    bool Ok() const { return ok_; }

private:
    std::filesystem::path root_;
    bool ok_ = false;
};

void BM_ListAllFiles(benchmark::State& state) {
    // The board is built on the first run of this benchmark and kept for later runs.
    static Board board;
    if (!board.Ok()) {
        state.SkipWithError("no language file");
        return;
    }
    // Static, so the tap lambda can reach it without captures.
    static std::size_t shown = 0;
    plat::ConsoleSetTap([](std::string_view text) { shown += text.size(); });
    for (auto _ : state) {
        shown = 0;
        node::CommandLine = "*";
        node::ListAllFiles();
        // Two lines of some 60 characters an entry must have been written.
        if (shown < static_cast<std::size_t>(kEntries) * 100) state.SkipWithError("the list was not shown whole");
    }
    // The tap is removed so later output is no longer counted.
    plat::ConsoleSetTap(nullptr);
    // Entries handled over all iterations, so the report gives entries per second to compare with
    // the 50,000 target.
    state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

BENCHMARK(BM_ListAllFiles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
