// Finding a user by name in a register of 100,000 users (every login does this).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/name_key.h"
#include "common/text_case.h"
#include "luma16.h"

namespace {

// Sets how many records go into both the register and its index; BM_FindLocalUserLast looks up the
// one at kUsers - 1.
constexpr int kUsers = 100000;

const char* const kFirst[] = {"Anna", "Bjorn", "Carl", "Dina", "Erik", "Frida", "Gunnar", "Hilde", "Ivar", "Jorunn",
                              "Knut", "Liv", "Magnus", "Nina", "Olav", "Petra", "Rolf", "Sigrid", "Tor", "Unni"};
const char* const kLast[] = {"Berg", "Dahl", "Eide", "Fjeld", "Haug", "Lie", "Moen", "Nilsen", "Strand", "Vik"};

// Worked case: i = 99999 picks kFirst[99999 % 20 = 19] "Unni", kLast[(99999 / 20 = 4999) % 10 = 9]
// "Vik" and 99999 / 200 = 499, giving "Unni Vik 499".
std::string UserName(int i) {
    // 200 name pairs times a number: similar names with many equal keys among them.
    return std::string(kFirst[i % 20]) + " " + kLast[(i / 20) % 10] + " " + std::to_string(i / 200);
}

class Board {
public:
    // Writes LOCALUSR.REG and LOCALUSR.IDX in the same order, so index entry i holds the name key
    // of record i, whose RecNo is also i. Each record is zeroed first, and its name is stored
    // after NiceCase.
    Board() {
        root_ = std::filesystem::temp_directory_path() / ("tarn-bench-users-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root_ / "MAIN");
        std::vector<LocalUsr> users(kUsers);
        std::vector<UsrIndex> keys(kUsers);
        for (int i = 0; i < kUsers; ++i) {
            std::memset(&users[i], 0, sizeof(LocalUsr));
            users[i].Name = luma::NiceCase(UserName(i));
            users[i].RecNo = i;
            keys[i].Key = luma::NameKey(users[i].Name.view());
        }
        std::ofstream((root_ / "MAIN" / "LOCALUSR.REG").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(users.data()), sizeof(LocalUsr) * users.size());
        std::ofstream((root_ / "MAIN" / "LOCALUSR.IDX").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(keys.data()), sizeof(UsrIndex) * keys.size());
        // APIINITDLL is given the root as a length-prefixed string: byte 0 holds the length and
        // the characters follow with no terminator.
        unsigned char path[256];
        const std::string r = root_.string();
        path[0] = static_cast<unsigned char>(r.size());
        std::memcpy(path + 1, r.data(), r.size());
        APIINITDLL(path);
    }
    // The board is a function-local static, so this runs at program exit and removes the whole
    // temporary tree.
    ~Board() { std::filesystem::remove_all(root_); }

private:
    std::filesystem::path root_;
};

Board& TheBoard() {
    // Built on the first call only; Find and BM_FindLocalUserRandom call this before their timed
    // loops, so writing the register is never measured.
    static Board board;
    return board;
}

// Every iteration searches with a fresh record and recNo. A result other than expectFound stops
// the benchmark with an error.
void Find(benchmark::State& state, const std::string& name, bool expectFound) {
    TheBoard();
    unsigned char s[256];
    s[0] = static_cast<unsigned char>(name.size());
    std::memcpy(s + 1, name.data(), name.size());
    for (auto _ : state) {
        LocalUsr u{};
        std::int32_t recNo = -1;
        const bool found = FIOFINDLOCALUSR(&u, s, &recNo) != 0;
        if (found != expectFound) state.SkipWithError("wrong find result");
        benchmark::DoNotOptimize(recNo);
    }
}


// Last passes the name upper-cased, while Middle passes it as UserName builds it. The stored names
// went through NiceCase, so both cases search with letter case that differs from the stored form.
void BM_FindLocalUserLast(benchmark::State& state) { Find(state, luma::UpCase(UserName(kUsers - 1)), true); }
void BM_FindLocalUserMiddle(benchmark::State& state) { Find(state, UserName(kUsers / 2), true); }
void BM_FindLocalUserMissing(benchmark::State& state) { Find(state, "Nobody Of That Name", false); }

// The fixed seed repeats the same names on every run. Building each name is paused out of the
// timing, so only FIOFINDLOCALUSR is measured.
void BM_FindLocalUserRandom(benchmark::State& state) {
    TheBoard();
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, kUsers - 1);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string name = UserName(pick(rng));
        unsigned char s[256];
        s[0] = static_cast<unsigned char>(name.size());
        std::memcpy(s + 1, name.data(), name.size());
        state.ResumeTiming();
        LocalUsr u{};
        std::int32_t recNo = -1;
        if (!FIOFINDLOCALUSR(&u, s, &recNo)) state.SkipWithError("user not found");
    }
}

}  // namespace

BENCHMARK(BM_FindLocalUserLast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLocalUserMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLocalUserMissing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLocalUserRandom)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
