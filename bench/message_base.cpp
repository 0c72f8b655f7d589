// Speed of the message base: finds by number and next message in an area of a million
// messages, writing 2 KB messages (alone, and eight writer processes at once), and the
// unread status of a user with 1,000 unread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "bench/library_board.h"
#include "luma16.h"

namespace {
namespace fs = std::filesystem;

// Message count of both crafted areas; in the dense area it is also the top message number, so
// BM_ReadMsgStatus_1000Unread's last-read value of kBig - 1000 = 999,000 leaves exactly 1,000
// newer messages.
constexpr std::int32_t kBig = 1000000;

struct Board : benchboard::LibraryBoard {
    Board() : LibraryBoard("tarn-bench-") {}
    // An area of kBig messages written straight into its files; every step-th number
    // is used (step 1: numbers 1, 2, 3 ...).
    AreaCfg Craft(const char* code, std::int32_t step) const {
        // The .MHD file gets whole MsgHeader records and the .MIX file gets the 4-byte message
        // numbers in the same record order. The .MTX file is created but never written, because no
        // header here is given a text length.
        std::ofstream mhd(File(code, ".MHD"), std::ios::binary), mix(File(code, ".MIX"), std::ios::binary);
        std::ofstream(File(code, ".MTX"), std::ios::binary);
        // Headers are built and written 4,096 at a time to cut the number of write calls.
        // `numbers` runs parallel to `block` and holds each slot's message number for the index
        // file.
        std::vector<MsgHeader> block(4096);
        std::vector<std::int32_t> numbers(block.size());
        // 1,000,000 is not a multiple of 4,096, so the last pass starts at base 999,424. That
        // block is filled in full, but only its first n entries are written.
        for (std::int32_t base = 0; base < kBig; base += static_cast<std::int32_t>(block.size())) {
            for (std::size_t i = 0; i < block.size(); ++i) {
                const std::int32_t rec = base + static_cast<std::int32_t>(i);
                MsgHeader& h = block[i];
                // Each slot is reset so that no field from the previous block carries over into
                // the new header.
                h = MsgHeader{};
                // With step 3, record 0 gets number 1, record 1 gets 4, and record 999,999 gets
                // 2,999,998. The same value goes into the header and into the index array.
                h.MsgNo = numbers[i] = 1 + rec * step;
                h.RecNo = rec;
                h.FromUser = rec % 50;
                // Records 0, 7, 14 and so on are private messages to user 3; all others go to
                // everyone. This gives the status benchmark a known set of messages addressed to
                // one user.
                h.ToUser = rec % 7 == 0 ? 3 : MSG_TO_ALL;
                h.AddrFlags = MSGADDR_FROM_LOCAL | (rec % 7 == 0 ? MSGADDR_TO_LOCAL : 0);
                h.MsgStatus = MSGSTAT_ALIVE | (rec % 7 == 0 ? MSGSTAT_PRIVATE : MSGSTAT_PUBLIC);
            }
            // On the last pass n = min(4096, 1,000,000 - 999,424) = 576, so the slots past kBig
            // are never written.
            const std::size_t n = std::min<std::size_t>(block.size(), static_cast<std::size_t>(kBig - base));
            mhd.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n * sizeof(MsgHeader)));
            // Each index entry is written as 4 bytes, matching the std::int32_t elements of
            // `numbers`.
            mix.write(reinterpret_cast<const char*>(numbers.data()), static_cast<std::streamsize>(n * 4));
        }
        return Area(code);
    }
};

// Function-local static, so the board is made on first use and shared by every benchmark in this
// file until the program exits.
Board& TheBoard() {
    static Board board;
    return board;
}

// The area is built once, on the first call. Each BM_ wrapper evaluates this call before
// FindMsgNo's timed loop, so the build time does not count in the results.
AreaCfg& Dense() {
    static AreaCfg a = TheBoard().Craft("BIG1", 1);
    return a;
}

// The numbers run 1, 4, 7 … 2,999,998, so three numbers in the range share each message.
AreaCfg& Sparse() {
    static AreaCfg a = TheBoard().Craft("BIG3", 3);
    return a;
}

// The fixed seed 42 gives every benchmark and every run the same 65,536 draws. The vector size of
// 1 << 16 matches the 0xFFFF mask its callers use to wrap the index.
std::vector<std::int32_t> RandomNumbers(std::int32_t maxNo) {
    std::mt19937 gen(42);
    std::uniform_int_distribution<std::int32_t> dist(1, maxNo);
    std::vector<std::int32_t> v(1 << 16);
    for (auto& x : v) x = dist(gen);
    return v;
}

// The "found" counter is the mean of the call's return value over all iterations. In Sparse only
// numbers of the form 1 + 3k exist (4 does, 5 does not), so most draws name no message.
void FindMsgNo(benchmark::State& state, AreaCfg& area, std::int32_t maxNo) {
    const auto numbers = RandomNumbers(maxNo);
    std::size_t i = 0, found = 0;
    MsgHeader h{};
    for (auto _ : state) {
        found += FIOFINDMSGNO(&h, &area, numbers[i++ & 0xFFFF]);
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void FindNextMsg(benchmark::State& state, AreaCfg& area, std::int32_t maxNo) {
    const auto numbers = RandomNumbers(maxNo);
    std::size_t i = 0, found = 0;
    MsgHeader h{};
    for (auto _ : state) {
        // h is reused across iterations, so its number is set again before every call. A draw of 1
        // starts the search from 0.
        h.MsgNo = numbers[i++ & 0xFFFF] - 1;
        found += FIOFINDNEXTMSG(&h, &area);
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_FindMsgNo_Million(benchmark::State& s) { FindMsgNo(s, Dense(), kBig); }
void BM_FindNextMsg_Million(benchmark::State& s) { FindNextMsg(s, Dense(), kBig); }
// Numbers 1, 4, 7 ...: the number is not where a dense area would have it.
void BM_FindMsgNo_MillionWithGaps(benchmark::State& s) { FindMsgNo(s, Sparse(), 3 * kBig); }
// The passed maximum of 3 * kBig = 3,000,000 covers the top sparse number, 2,999,998.
void BM_FindNextMsg_MillionWithGaps(benchmark::State& s) { FindNextMsg(s, Sparse(), 3 * kBig); }

// The static counter gives each invocation a fresh area code, W100 to W999, cycling after 900
// runs. The files are truncated to empty before use.
void BM_WriteMsg_2KB(benchmark::State& state) {
    static int run = 0;
    const std::string code = "W" + std::to_string(100 + run++ % 900);
    for (const char* ext : {".MHD", ".MIX", ".MTX"}) std::ofstream(TheBoard().File(code.c_str(), ext), std::ios::binary);
    AreaCfg area = TheBoard().Area(code.c_str());
    std::string text(2048, 'x');
    // A '\r' lands at indices 0, 79 … 1975, which is 26 carriage returns in the 2,048 bytes.
    for (std::size_t i = 0; i < text.size(); i += 79) text[i] = '\r';
    for (auto _ : state) {
        MsgHeader h{};
        h.FromUser = 1;
        h.ToUser = MSG_TO_ALL;
        h.AddrFlags = MSGADDR_FROM_LOCAL;
        h.MsgStatus = MSGSTAT_PUBLIC;
        h.Subject.assign("Benchmark message");
        // The header is rebuilt in every iteration, so nothing a previous write left in h is
        // passed on to the next one.
        h.RecNo = -1;
        h.TextLen = static_cast<std::int32_t>(text.size());
        FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    }
    // Iterations are fixed at 100,000, so the area holds 100,000 messages with about 200 MB of
    // text before its files are removed.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    for (const char* ext : {".MHD", ".MIX", ".MTX"}) fs::remove(TheBoard().File(code.c_str(), ext));
}

// Eight processes each write 2,000 2 KB messages into one area at once.  Counters: the
// longest any single write took (the longest a writer waited for the others), and the
// numbers lost or given twice (both must be 0).
void BM_EightWriters_2KB(benchmark::State& state) {
    // 8 × 2,000 gives 16,000 messages per iteration, and their numbers 1 to 16,000 are checked
    // afterwards.
    constexpr int kWriters = 8, kEach = 2000;
    double longestMs = 0;
    std::int64_t lost = 0, doubled = 0;
    for (auto _ : state) {
        // Being static inside the loop, the counter gives every iteration of every run its own
        // area code.
        static int run = 0;
        const std::string code = "E" + std::to_string(100 + run++ % 900);
        for (const char* ext : {".MHD", ".MIX", ".MTX"})
            std::ofstream(TheBoard().File(code.c_str(), ext), std::ios::binary);
        AreaCfg area = TheBoard().Area(code.c_str());
        int report[2];
        if (::pipe(report) != 0) return;
        std::vector<pid_t> kids;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t pid = ::fork();
            // Each child works on its own copy of `area` and writes its own letter, 'a' to 'h'. It
            // calls _exit so the copied board's static destructors and stdio buffers inherited
            // from the parent do not run.
            if (pid == 0) {
                std::string text(2048, 'a' + w);
                double longest = 0;
                for (int i = 0; i < kEach; ++i) {
                    MsgHeader h{};
                    h.FromUser = w;
                    h.ToUser = MSG_TO_ALL;
                    h.AddrFlags = MSGADDR_FROM_LOCAL;
                    h.MsgStatus = MSGSTAT_PUBLIC;
                    h.RecNo = -1;
                    h.TextLen = static_cast<std::int32_t>(text.size());
                    const auto start = std::chrono::steady_clock::now();
                    FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
                    longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                                    std::chrono::steady_clock::now() - start)
                                                    .count());
                }
                (void)!::write(report[1], &longest, sizeof longest);
                ::_exit(0);
            }
            kids.push_back(pid);
        }
        // All children are reaped before the pipe is read. Each child writes a single 8-byte
        // double, 64 bytes in all, which never fills the pipe, so no child blocks on the write.
        for (pid_t pid : kids) ::waitpid(pid, nullptr, 0);
        for (int w = 0; w < kWriters; ++w) {
            double longest = 0;
            // A short read leaves the value at 0. longestMs keeps the maximum across all writers
            // and all iterations.
            if (::read(report[0], &longest, sizeof longest) == sizeof longest) longestMs = std::max(longestMs, longest);
        }
        ::close(report[0]);
        ::close(report[1]);
        // The header file is scanned record by record; a message number already in the set counts
        // as doubled.
        std::ifstream mhd(TheBoard().File(code.c_str(), ".MHD"), std::ios::binary);
        std::set<std::int32_t> seen;
        MsgHeader h{};
        while (mhd.read(reinterpret_cast<char*>(&h), sizeof h))
            if (!seen.insert(h.MsgNo).second) ++doubled;
        // A number in 1 to 16,000 that never appears counts as lost. For example, if the writes
        // produced 1 to 15,999 plus one repeat, both lost and doubled would be 1.
        for (std::int32_t no = 1; no <= kWriters * kEach; ++no) lost += seen.count(no) == 0 ? 1 : 0;
        for (const char* ext : {".MHD", ".MIX", ".MTX"}) fs::remove(TheBoard().File(code.c_str(), ext));
    }
    // lost and doubled are summed over the three iterations, while longest_wait_ms is the maximum
    // over them.
    state.counters["longest_wait_ms"] = longestMs;
    state.counters["lost"] = static_cast<double>(lost);
    state.counters["doubled"] = static_cast<double>(doubled);
    state.counters["msgs_per_s"] =
        benchmark::Counter(static_cast<double>(kWriters * kEach) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_ReadMsgStatus_1000Unread(benchmark::State& state) {
    AreaCfg& area = Dense();
    LumaLong high = 0, fresh = 0, toUser = 0;
    for (auto _ : state) {
        // The value is reset in every iteration because the call receives it by pointer. Messages
        // 999,001 to 1,000,000 come from records 999,000 to 999,999, and 143 of those records are
        // multiples of 7, which makes them private to user 3.
        LumaLong lastRead = kBig - 1000;
        FIOREADMSGSTATUS(&area, &lastRead, 3, &high, &fresh, &toUser);
    }
    // The counters show the values from the last iteration only.
    state.counters["new"] = static_cast<double>(fresh);
    state.counters["to_user"] = static_cast<double>(toUser);
}

BENCHMARK(BM_FindMsgNo_Million);
BENCHMARK(BM_FindNextMsg_Million);
BENCHMARK(BM_FindMsgNo_MillionWithGaps);
BENCHMARK(BM_FindNextMsg_MillionWithGaps);
BENCHMARK(BM_WriteMsg_2KB)->Iterations(100000);
// Only 3 iterations are run, because each one is 16,000 writes by eight processes plus a full
// check of the result.
BENCHMARK(BM_EightWriters_2KB)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMsgStatus_1000Unread);

}  // namespace

BENCHMARK_MAIN();
