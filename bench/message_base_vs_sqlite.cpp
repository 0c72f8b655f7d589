// The message base against an open SQLite database doing the same work, in one run:
// finding a message by number in an area of 200,000 messages, and writing 2 KB
// messages one at a time.  SQLite keeps one connection open, a table keyed by the
// message number, WAL journal with synchronous=NORMAL (a commit survives the process
// being killed, as a library write does; neither waits for the disk) and one
// transaction a message.  Compare the BM_Library_* and BM_Sqlite_* lines of a run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/library_board.h"
#include "luma16.h"

namespace {
namespace fs = std::filesystem;

// Both stores hold the same 200,000 messages, numbered 1 to 200,000.
constexpr std::int32_t kMessages = 200000;

using Board = benchboard::LibraryBoard;

Board& TheBoard() {
    static Board board("tarn-bench-sql-");
    return board;
}

// Record rec becomes message rec + 1, and the same header bytes go into both stores. For example,
// rec 51 gives MsgNo 52 with FromUser 1.
MsgHeader HeaderOf(std::int32_t rec) {
    MsgHeader h{};
    h.MsgNo = rec + 1;
    h.RecNo = rec;
    h.FromUser = rec % 50;
    h.ToUser = MSG_TO_ALL;
    h.AddrFlags = MSGADDR_FROM_LOCAL;
    h.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
    h.Subject.assign("Benchmark message");
    return h;
}

// An area of kMessages messages numbered 1, 2, 3 ... written straight into its files.
AreaCfg& Area() {
    // The lambda runs once, on the first call to Area(). It writes each header and its index entry
    // one at a time.
    static AreaCfg area = [] {
        const Board& b = TheBoard();
        std::ofstream mhd(b.File("FIND", ".MHD"), std::ios::binary), mix(b.File("FIND", ".MIX"), std::ios::binary);
        std::ofstream(b.File("FIND", ".MTX"), std::ios::binary);
        for (std::int32_t rec = 0; rec < kMessages; ++rec) {
            const MsgHeader h = HeaderOf(rec);
            // The index file holds MsgIndex values, so the number is written in that type's size.
            const MsgIndex no = h.MsgNo;
            mhd.write(reinterpret_cast<const char*>(&h), sizeof h);
            mix.write(reinterpret_cast<const char*>(&no), sizeof no);
        }
        return b.Area("FIND");
    }();
    return area;
}

// Owns one connection, which stays open for the object's whole lifetime. Removing the file first
// means every Sqlite object starts with an empty table. Because `no` is declared INTEGER PRIMARY
// KEY, it becomes SQLite's rowid, so lookups by number go through the table's own b-tree.
struct Sqlite {
    sqlite3* db = nullptr;
    explicit Sqlite(const std::string& file) {
        fs::remove(file);
        sqlite3_open(file.c_str(), &db);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("CREATE TABLE msgs(no INTEGER PRIMARY KEY, header BLOB NOT NULL, text BLOB)");
    }
    ~Sqlite() { sqlite3_close(db); }
    void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // The caller owns the returned statement and must call sqlite3_finalize on it.
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
};

// The same kMessages messages in a database of their own.
Sqlite& Database() {
    static Sqlite s(TheBoard().root + "/find.db");
    // The static bool makes the fill run only once. BEGIN and COMMIT wrap all 200,000 inserts in
    // one transaction instead of 200,000. SQLITE_STATIC holds here because h is still alive until
    // the matching sqlite3_reset.
    static const bool filled = [] {
        s.Exec("BEGIN");
        sqlite3_stmt* ins = s.Prepare("INSERT INTO msgs(no, header, text) VALUES(?1, ?2, NULL)");
        for (std::int32_t rec = 0; rec < kMessages; ++rec) {
            const MsgHeader h = HeaderOf(rec);
            sqlite3_bind_int(ins, 1, h.MsgNo);
            sqlite3_bind_blob(ins, 2, &h, sizeof h, SQLITE_STATIC);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        s.Exec("COMMIT");
        return true;
    }();
    (void)filled;
    return s;
}

// Both find benchmarks draw the identical 65,536 numbers from 1 to 200,000, so they look up the
// same messages in the same order.
std::vector<std::int32_t> RandomNumbers() {
    std::mt19937 gen(42);
    std::uniform_int_distribution<std::int32_t> dist(1, kMessages);
    std::vector<std::int32_t> v(1 << 16);
    for (auto& x : v) x = dist(gen);
    return v;
}

// The text is 2,048 bytes with a '\r' every 79 bytes, 26 in all, the same as the library write
// benchmark uses.
std::string Text() {
    std::string text(2048, 'x');
    for (std::size_t i = 0; i < text.size(); i += 79) text[i] = '\r';
    return text;
}

void BM_Library_FindMsgNo(benchmark::State& state) {
    AreaCfg& area = Area();
    const auto numbers = RandomNumbers();
    std::size_t i = 0, found = 0;
    MsgHeader h{};
    for (auto _ : state) found += FIOFINDMSGNO(&h, &area, numbers[i++ & 0xFFFF]);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// The statement is prepared once and reset after each step, so only bind and step are timed. A
// lookup counts as found only if it returns a row whose blob has exactly sizeof h bytes, which is
// then copied out, much as the library fills its header.
void BM_Sqlite_FindMsgNo(benchmark::State& state) {
    Sqlite& s = Database();
    sqlite3_stmt* find = s.Prepare("SELECT header FROM msgs WHERE no = ?1");
    const auto numbers = RandomNumbers();
    std::size_t i = 0, found = 0;
    MsgHeader h{};
    for (auto _ : state) {
        sqlite3_bind_int(find, 1, numbers[i++ & 0xFFFF]);
        if (sqlite3_step(find) == SQLITE_ROW && sqlite3_column_bytes(find, 0) == sizeof h) {
            std::memcpy(&h, sqlite3_column_blob(find, 0), sizeof h);
            ++found;
        }
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_Library_WriteMsg_2KB(benchmark::State& state) {
    static int run = 0;
    const std::string code = "W" + std::to_string(100 + run++ % 900);
    for (const char* ext : {".MHD", ".MIX", ".MTX"}) std::ofstream(TheBoard().File(code, ext), std::ios::binary);
    AreaCfg area = TheBoard().Area(code);
    const std::string text = Text();
    for (auto _ : state) {
        MsgHeader h = HeaderOf(0);
        // The header is reset on every iteration so that values left in h by a previous write do
        // not carry over.
        h.MsgNo = 0;
        h.RecNo = -1;
        h.TextLen = static_cast<std::int32_t>(text.size());
        FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    for (const char* ext : {".MHD", ".MIX", ".MTX"}) fs::remove(TheBoard().File(code, ext));
}

void BM_Sqlite_WriteMsg_2KB(benchmark::State& state) {
    static int run = 0;
    const std::string file = TheBoard().root + "/write" + std::to_string(run++) + ".db";
    {
        Sqlite s(file);
        // `no` is left out of the insert, so SQLite assigns the next rowid, much as the library
        // numbers a written message.
        sqlite3_stmt* ins = s.Prepare("INSERT INTO msgs(header, text) VALUES(?1, ?2)");
        const std::string text = Text();
        for (auto _ : state) {
            MsgHeader h = HeaderOf(0);
            h.TextLen = static_cast<std::int32_t>(text.size());
            sqlite3_bind_blob(ins, 1, &h, sizeof h, SQLITE_STATIC);
            sqlite3_bind_blob(ins, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            sqlite3_step(ins);  // one transaction a message
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    for (const char* ext : {"", "-wal", "-shm"}) fs::remove(file + ext);
}

// Each pair is registered twice in this order, so one run times library, SQLite, library, SQLite.
// The second find pass reuses the static area and database built during the first pass.
BENCHMARK(BM_Library_FindMsgNo);
BENCHMARK(BM_Sqlite_FindMsgNo);
BENCHMARK(BM_Library_WriteMsg_2KB)->Iterations(100000);
BENCHMARK(BM_Sqlite_WriteMsg_2KB)->Iterations(100000);
BENCHMARK(BM_Library_FindMsgNo);
BENCHMARK(BM_Sqlite_FindMsgNo);
BENCHMARK(BM_Library_WriteMsg_2KB)->Iterations(100000);
BENCHMARK(BM_Sqlite_WriteMsg_2KB)->Iterations(100000);

}  // namespace

BENCHMARK_MAIN();
