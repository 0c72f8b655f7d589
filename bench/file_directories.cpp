// The file directory of an area group of 100,000 entries in 50 directories: finding a
// file by exact name, by a mask over all names, the files newer than a date (1,000 of
// them), and the sort with the rebuild of the indexes and marks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/dir_records.h"
#include "luma16.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_maintenance.h"

namespace {

// Total entries in the directory file, spread over kDirs directories.
constexpr int kEntries = 100000;
constexpr int kDirs = 50;
constexpr int kNewFiles = 1000;  // uploaded after kSince, the others before

// Upload names pick one of these eight extensions with rng() % 8.
const char* const kExt[] = {".ZIP", ".ARJ", ".LZH", ".TXT", ".GIF", ".EXE", ".DOC", ".LHA"};

// Names as uploads have them: 3 to 8 letters, digits, "_" and "-", and an extension
// (their name keys take some 4,400 values, so a look-up checks about 30 entries).
std::vector<std::string> MakeNames() {
    // sizeof − 1 leaves out the terminating NUL, so rng() % 38 picks only real characters.
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    // The fixed seed gives the same names on every run. The set throws out repeats, so all
    // kEntries names are distinct.
    std::mt19937 rng(4711);
    std::vector<std::string> names;
    std::set<std::string> seen;
    while (names.size() < kEntries) {
        std::string n;
        // Name length is 3 + rng() % 6, that is 3 to 8 characters, before the extension.
        for (int k = 3 + static_cast<int>(rng() % 6); k > 0; --k) n += kChars[rng() % (sizeof kChars - 1)];
        n += kExt[rng() % 8];
        if (seen.insert(n).second) names.push_back(n);
    }
    return names;
}

// Built once, on first use, and shared by the board and the look-ups.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = MakeNames();
    return names;
}

// i must lie in [0, kEntries).
std::string FileName(int i) { return Names()[static_cast<std::size_t>(i)]; }

// Writes the records' raw bytes, so T's memory layout is the file format.
template <class T>
void WriteAll(const std::filesystem::path& p, const std::vector<T>& recs) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(recs.data()),
                                              static_cast<std::streamsize>(recs.size() * sizeof(T)));
}

// Builds one file area group on disk with kDirs directories and kEntries entries in upload order.
// It keeps a copy of that order so Unsort can put it back.
class Board {
public:
    Board() {
        // A random suffix keeps boards of runs made at the same time apart.
        root_ = std::filesystem::temp_directory_path() / ("tarn-bench-dirs-" + std::to_string(std::random_device{}()));
        const auto main = root_ / "MAIN";
        std::filesystem::create_directories(main / "AREA");
        AreaCfg area{};
        area.Name = "Files";
        area.AreaCode = "FILE";
        area.FileCode = "FILE";
        WriteAll(main / "AREAS.CFG", std::vector<AreaCfg>{area});
        std::vector<DirCfg> dirs(kDirs);
        for (int d = 0; d < kDirs; ++d) {
            // Zeroed before the fields are set, so unset bytes in the file are zero.
            std::memset(&dirs[d], 0, sizeof(DirCfg));
            dirs[d].DirNo = static_cast<std::uint16_t>(d);
            dirs[d].DirName = "Directory " + std::to_string(d);
            dirs[d].DirPath = (root_ / ("D" + std::to_string(d))).string();
        }
        WriteAll(main / "DIRSFILE.CFG", dirs);

        // Uploads in random order across the directories; the last kNewFiles are new.
        std::mt19937 rng(17);
        std::vector<DirEntry> entries(kEntries);
        std::vector<std::uint16_t> names(kEntries), dates(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            DirEntry& e = entries[i];
            std::memset(&e, 0, sizeof e);
            e.FileName = FileName(i);
            e.Desc1 = "A file of the benchmark, number " + std::to_string(i);
            const bool isNew = i >= kEntries - kNewFiles;
            // New entries get 2021 with a random month and day. All others get years 1990 to 2019.
            // A search from 1 January 2021 therefore finds exactly kNewFiles.
            e.Uploaded = LumaDateTime{static_cast<std::uint16_t>(isNew ? 2021 : 1990 + rng() % 30),
                                      static_cast<std::uint8_t>(1 + rng() % 12), static_cast<std::uint8_t>(1 + rng() % 28),
                                      12, 0};
            e.FileSize = static_cast<std::int32_t>(rng() % 1000000);
            e.EntryDirNo = static_cast<std::int32_t>(rng() % kDirs);
        }
        // Both index files hold one 16-bit key per entry, in the same order as AREAFILE.DIR.
        for (int i = 0; i < kEntries; ++i) {
            names[i] = node::EntryNameKey(entries[i]);
            dates[i] = node::EntryDateKey(entries[i]);
        }
        WriteAll(main / "AREA" / "AREAFILE.DIR", entries);
        WriteAll(main / "AREA" / "AREAFILE.NIX", names);
        WriteAll(main / "AREA" / "AREAFILE.DIX", dates);
        // The unsorted files are saved at the root as UNSORTED.*, which Unsort copies back.
        for (const char* ext : {".DIR", ".NIX", ".DIX"})
            std::filesystem::copy_file(main / "AREA" / (std::string("AREAFILE") + ext),
                                       root_ / (std::string("UNSORTED") + ext));

        // APIINITDLL takes a length-prefixed path: one count byte, then the characters. The root
        // path must fit in 255 bytes.
        unsigned char path[256];
        const std::string r = root_.string();
        path[0] = static_cast<unsigned char>(r.size());
        std::memcpy(path + 1, r.data(), r.size());
        APIINITDLL(path);
        std::string problem;
        node::BindLibrary(problem);
        // MainCfg starts from all zeros, with ResponseTime set to 0.
        std::memset(&node::MainCfg, 0, sizeof node::MainCfg);
        node::MainCfg.ResponseTime = 0;
        node::NodeNumber = 1;
        node::BuildPaths(r, "");
        node::CurrentArea.Area = area;
    }
    ~Board() { std::filesystem::remove_all(root_); }

    // Puts the unsorted upload order back.
    void Unsort() {
        for (const char* ext : {".DIR", ".NIX", ".DIX"})
            std::filesystem::copy_file(root_ / (std::string("UNSORTED") + ext),
                                       root_ / "MAIN" / "AREA" / (std::string("AREAFILE") + ext),
                                       std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path root_;
};

// The board is built on the first call, before any timed loop starts, and removed at program exit.
Board& TheBoard() {
    static Board board;
    return board;
}

void BM_FindByExactName(benchmark::State& state) {
    TheBoard();
    // The fixed seed gives each run the same series of names.
    std::mt19937 rng(42);
    for (auto _ : state) {
        // Only the look-up is timed. Choosing and copying the name is left out of the measurement.
        state.PauseTiming();
        DirEntry e{};
        e.FileName = FileName(static_cast<int>(rng() % kEntries));
        state.ResumeTiming();
        if (!node::FindDirEntry(e)) state.SkipWithError("file not found");
    }
}

void BM_FindByExactNameMissing(benchmark::State& state) {
    TheBoard();
    for (auto _ : state) {
        DirEntry e{};
        // The name is not among the generated ones, so the look-up never finds it.
        e.FileName = "NOSUCH.ZIP";
        if (node::FindDirEntry(e)) state.SkipWithError("found a file that is not there");
    }
}

void BM_FindByMaskOverAllNames(benchmark::State& state) {
    TheBoard();
    for (auto _ : state) {
        // The callback takes every match. hits counts the names that fit the mask and is reported
        // as a counter.
        std::int32_t hits = node::FindDirEntriesByMask("A*.Z?P", [](const DirEntry&) { return true; });
        if (hits == 0) state.SkipWithError("no file matched");
        state.counters["hits"] = hits;
    }
}

void BM_FilesNewerThanADate(benchmark::State& state) {
    TheBoard();
    const std::uint16_t since = node::PackDate(1, 1, 2021);
    for (auto _ : state) {
        const std::int32_t hits = node::FindNewDirEntries(since, [](const DirEntry&) { return true; });
        if (hits != kNewFiles) state.SkipWithError("wrong number of new files");
    }
}

// Each iteration times the sort plus the index and mark rebuild, starting from the unsorted order.
// The restore is left out of the timing.
void BM_SortFileDirsAndBuildIndexes(benchmark::State& state) {
    Board& board = TheBoard();
    for (auto _ : state) {
        state.PauseTiming();
        board.Unsort();
        state.ResumeTiming();
        if (!node::SortFileDirs() || !node::BuildIndexes()) state.SkipWithError("maintenance failed");
    }
    // Leaves the files unsorted for any benchmark that runs after this one in the same process.
    board.Unsort();
}

}  // namespace

BENCHMARK(BM_FindByExactName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByExactNameMissing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByMaskOverAllNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilesNewerThanADate)->Unit(benchmark::kMillisecond);
// Held to 3 iterations, since each one rewrites the whole directory file.
BENCHMARK(BM_SortFileDirsAndBuildIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
