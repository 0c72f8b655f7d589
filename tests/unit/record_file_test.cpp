// RecordFile: positions and counts, transfers, and sharing between real processes.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <thread>
#include <vector>

#include "common/record_file.h"
#include "platform/clock.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using luma::OpenMode;
using luma::RecordFile;
using testsupport::ProcessSignal;

namespace {

// Creates or overwrites name with n copies of fill. The temporary stream is closed at the end of
// the statement, so the whole file is on disk before the next line opens it.
void WriteBytes(const std::string& name, std::size_t n, char fill = 'x') {
    std::ofstream(name, std::ios::binary) << std::string(n, fill);
}

// Returns n bytes, each equal to fill. Tests prefill buffers with a marker such as 0xAA so that
// bytes a read left untouched can be told apart from bytes it wrote.
std::vector<std::byte> Bytes(std::size_t n, unsigned char fill) {
    return std::vector<std::byte>(n, std::byte{fill});
}

// Each test gets its own temporary directory and a path TEST.DAT inside it. dir is declared before
// name because members are initialised in declaration order, and name's initialiser calls
// dir.File.
class RecordFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string name = dir.File("TEST.DAT");
};

// 600 bytes in 256-byte records give 600 / 256 = 2 whole records; the trailing 88 bytes are not
// counted. Seeking to record 2 is therefore the end, and a seek to 7 is kept as given rather than
// clamped.
TEST_F(RecordFileTest, CountsAndPositionsIgnoreAPartialLastRecord) {
    WriteBytes(name, 600);
    RecordFile f;
    f.Assign(name, OpenMode::ReadDenyWrite, 256, luma::kWaitForever);
    ASSERT_TRUE(f.OpenShared());
    EXPECT_EQ(f.RecCount(), 2);
    EXPECT_FALSE(f.AtEnd());
    f.SeekRec(2);
    EXPECT_TRUE(f.AtEnd());
    f.SeekRec(7);  // past the end is allowed
    EXPECT_EQ(f.RecPos(), 7);
    f.Close();
    EXPECT_FALSE(f.IsOpen());
}

// Four 16-byte records. A read at record 4 (the end) still reports success but leaves the 0xAA
// marker in place. ReadRecs from record 2 asking for 5 reports 2 in count, fills bytes 0..31 and
// leaves byte 32 untouched.
TEST_F(RecordFileTest, ReadAtTheEndLeavesTheBufferAndReadsShortBlocks) {
    WriteBytes(name, 4 * 16, 'r');
    RecordFile f;
    f.Assign(name, OpenMode::ReadDenyWrite, 16, luma::kWaitForever);
    ASSERT_TRUE(f.OpenShared());

    auto buf = Bytes(5 * 16, 0xAA);
    f.SeekRec(4);
    EXPECT_TRUE(f.ReadRec(std::span(buf).first(16)));
    EXPECT_EQ(buf[0], std::byte{0xAA});

    f.SeekRec(2);
    std::int32_t count = 5;
    EXPECT_TRUE(f.ReadRecs(buf, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(buf[0], std::byte{'r'});
    EXPECT_EQ(buf[31], std::byte{'r'});
    EXPECT_EQ(buf[32], std::byte{0xAA});

    // A buffer too small for the request is refused, never cut.
    count = 6;
    f.SeekRec(0);
    // buf holds 80 bytes, which is 5 records; 6 records need 96 bytes, so the call fails before
    // reading and reports a count of 0.
    EXPECT_FALSE(f.ReadRecs(buf, count));
    EXPECT_EQ(count, 0);
}

// 45 bytes in 10-byte records: 4 whole records plus 5 spare bytes. Reading those 5 bytes counts as
// 0 records, and RecPos still reports 4. The second read then starts again at byte 40, which is
// why buf[4], the file's last byte, holds 'x'.
TEST_F(RecordFileTest, RecCountRoundsAPositionInsideARecordDown) {
    WriteBytes(name, 45);
    RecordFile f;
    f.Assign(name, OpenMode::ReadDenyWrite, 10, luma::kWaitForever);
    ASSERT_TRUE(f.OpenShared());
    auto buf = Bytes(10, 0);
    f.SeekRec(4);
    std::int32_t count = 1;
    ASSERT_TRUE(f.ReadRecs(buf, count));  // the 5 bytes of the partial record
    EXPECT_EQ(count, 0);
    EXPECT_EQ(f.RecCount(), 4);
    EXPECT_EQ(f.RecPos(), 4);
    buf.assign(10, std::byte{0});
    count = 1;
    ASSERT_TRUE(f.ReadRecs(buf, count));  // read again from the record's start
    EXPECT_EQ(buf[4], std::byte{'x'});
}

// Five 32-byte records; seeking to the last one (4) and truncating keeps records 0..3, so 4 * 32 =
// 128 bytes remain on disk after Close.
TEST_F(RecordFileTest, TruncateCutsAtTheCurrentRecord) {
    WriteBytes(name, 5 * 32);
    RecordFile f;
    f.Assign(name, OpenMode::WriteDenyAll, 32, luma::kWaitForever);
    ASSERT_TRUE(f.OpenShared());
    f.SeekRec(f.RecCount() - 1);
    f.Truncate();
    EXPECT_EQ(f.RecCount(), 4);
    f.Close();
    EXPECT_EQ(std::filesystem::file_size(name), 4u * 32);
}

// With a wait of 0 the open of a missing file fails at once and sets a nonzero result. Close on
// the unopened object resets that result to 0, and no file is created along the way.
TEST_F(RecordFileTest, CloseOfANeverOpenedObjectOnlyClearsTheResult) {
    RecordFile f;
    f.Assign(dir.File("NONE.DAT"), OpenMode::ReadDenyWrite, 8, 0);
    EXPECT_FALSE(f.OpenShared());
    EXPECT_NE(f.LastResult(), 0);
    f.Close();
    EXPECT_EQ(f.LastResult(), 0);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.File("NONE.DAT")));
}

TEST_F(RecordFileTest, LargeTransfersAreNeverCut) {
    // 40,000 records of 4 bytes: well past what one old-style transfer could move.
    const std::int32_t n = 40000;
    std::vector<std::uint32_t> out(n), in(n);
    // Each value is distinct and has a nonzero top byte, so a dropped, repeated or shifted record
    // makes in differ from out; 40000 * 4 = 160000 bytes move in one call each way.
    for (std::int32_t i = 0; i < n; ++i) out[i] = 0x01000000u + i;
    RecordFile f;
    f.Assign(name, OpenMode::WriteDenyAll, 4, luma::kWaitForever);
    ASSERT_TRUE(f.CreateShared());
    std::int32_t count = n;
    ASSERT_TRUE(f.WriteRecs(std::as_bytes(std::span(out)), count));
    EXPECT_EQ(count, n);
    f.Close();

    f.Assign(name, OpenMode::ReadDenyWrite, 4, luma::kWaitForever);
    ASSERT_TRUE(f.OpenShared());
    count = n;
    ASSERT_TRUE(f.ReadRecs(std::as_writable_bytes(std::span(in)), count));
    EXPECT_EQ(count, n);
    EXPECT_EQ(in, out);
}

// 100 bytes / 10 gives 10 records, which OpenOrCreateShared keeps; CreateShared on the same object
// then empties the file to 0 records. The second half shows that OpenOrCreateShared creates a file
// that does not exist.
TEST_F(RecordFileTest, CreateEmptiesAndOpenOrCreateKeeps) {
    WriteBytes(name, 100);
    RecordFile f;
    f.Assign(name, OpenMode::WriteDenyAll, 10, luma::kWaitForever);
    ASSERT_TRUE(f.OpenOrCreateShared());
    EXPECT_EQ(f.RecCount(), 10);
    ASSERT_TRUE(f.CreateShared());
    EXPECT_EQ(f.RecCount(), 0);
    f.Close();

    const std::string fresh = dir.File("NEW.DAT");
    f.Assign(fresh, OpenMode::WriteDenyAll, 10, luma::kWaitForever);
    ASSERT_TRUE(f.OpenOrCreateShared());
    f.Close();
    EXPECT_TRUE(luma::FileExists(fresh));
    EXPECT_FALSE(luma::FileExists(dir.Path().string()));  // a directory is no file
}

TEST_F(RecordFileTest, AMissingFileIsWaitedForBrieflyWithPauses) {
    // The fake clock is cleared straight after the elapsed time is read, so the checks and any
    // later test run on the real clock.
    plat::SetFakeMs(1000);  // SleepMs now moves the counter instead of sleeping
    RecordFile f;
    f.Assign(dir.File("MISSING.DAT"), OpenMode::ReadDenyWrite, 8, luma::kWaitForever);
    EXPECT_FALSE(f.OpenShared());
    const std::uint32_t waited = plat::NowMs() - 1000;
    plat::SetFakeMs(std::nullopt);
    // The open gave up only after waiting longer than kMissingFileWaitMs, and at most two retry
    // pauses later, so it polls in pauses instead of failing on the first try.
    EXPECT_GT(waited, luma::kMissingFileWaitMs);
    EXPECT_LE(waited, luma::kMissingFileWaitMs + 2 * luma::kRetryPauseMs);
}

TEST_F(RecordFileTest, AMissingFileCreatedMeanwhileIsOpened) {
    const std::string later = dir.File("LATER.DAT");
    // The file appears about 200 ms after the open starts, so this passes only if the missing-file
    // wait outlasts that delay. The resulting 8 bytes / 8 make one record.
    std::thread creator([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        WriteBytes(later, 8);
    });
    RecordFile f;
    f.Assign(later, OpenMode::ReadDenyWrite, 8, luma::kWaitForever);
    EXPECT_TRUE(f.OpenShared());
    creator.join();
    EXPECT_EQ(f.RecCount(), 1);
}

// ---- between processes ----

TEST_F(RecordFileTest, AReaderMakesAWriterWaitUntilItCloses) {
    WriteBytes(name, 64);
    ProcessSignal holding, release;
    // The child holds a ReadDenyWrite open, posts holding, waits for release and then keeps the
    // file 300 ms more. A writer started just after release must therefore wait about that long.
    // The exit codes 1 and 2 tell which step failed.
    const int child = testsupport::StartChild([&] {
        RecordFile r;
        r.Assign(name, OpenMode::ReadDenyWrite, 64, luma::kWaitForever);
        if (!r.OpenShared()) return 1;
        holding.Post();
        if (!release.Wait()) return 2;
        plat::SleepMs(300);
        r.Close();
        return 0;
    });
    ASSERT_TRUE(holding.Wait());

    // Another reader gets in at once; a writer with no patience is refused.
    RecordFile other;
    other.Assign(name, OpenMode::ReadDenyWrite, 64, 0);
    EXPECT_TRUE(other.OpenShared());
    other.Close();
    RecordFile impatient;
    impatient.Assign(name, OpenMode::WriteDenyAll, 64, 0);
    EXPECT_FALSE(impatient.OpenShared());
    // A count beside the reader needs no permission.
    RecordFile counter;
    counter.Assign(name, OpenMode::ReadDenyNone, 64, 0);
    // counter is never closed, yet the WriteDenyAll open below succeeds, so a ReadDenyNone holder
    // does not block a writer.
    EXPECT_TRUE(counter.OpenShared());

    release.Post();
    const auto wallStart = std::chrono::steady_clock::now();
    // std::clock measures this process's CPU time, while steady_clock measures wall time; both
    // start right after release.
    const std::clock_t cpuStart = std::clock();
    RecordFile w;
    w.Assign(name, OpenMode::WriteDenyAll, 64, luma::kWaitForever);
    ASSERT_TRUE(w.OpenShared());
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const auto waitedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_GE(waitedMs, 250);   // it waited for the reader to close
    EXPECT_LT(waitedMs, 2000);  // and went on as soon as it had
    EXPECT_LT(cpuMs, 100.0);    // sleeping, not spinning
    EXPECT_EQ(testsupport::WaitChild(child), 0);
}

TEST_F(RecordFileTest, WritersNeverInterleaveAndReadersSeeWholeUpdates) {
    // Record 0 holds a counter; records 1..8 are 8 KB each, all of the writer's own
    // byte.  Each update reads the counter, writes the eight records one by one and
    // then the counter plus one; a reader checks the eight records agree.
    constexpr int kUpdates = 300;
    constexpr std::uint16_t kRec = 8192;
    {
        RecordFile f;
        f.Assign(name, OpenMode::WriteDenyAll, kRec, 0);
        ASSERT_TRUE(f.CreateShared());
        auto zero = Bytes(kRec * 9, 0);
        std::int32_t n = 9;
        ASSERT_TRUE(f.WriteRecs(zero, n));
    }
    ProcessSignal go;
    // Builds one child body per byte pattern. pattern is captured by value because writer's
    // parameter is gone by the time the child runs.
    auto writer = [&](unsigned char pattern) {
        return [&, pattern] {
            if (!go.Wait()) return 9;
            auto rec = Bytes(kRec, pattern);
            auto head = Bytes(kRec, 0);
            for (int u = 0; u < kUpdates; ++u) {
                RecordFile f;
                // The file is reopened for each update with ReadWriteDenyAll, so the read of the
                // counter, the eight record writes and the counter write all happen under one
                // exclusive hold.
                f.Assign(name, OpenMode::ReadWriteDenyAll, kRec, luma::kWaitForever);
                if (!f.OpenShared()) return 1;
                // Reads record 0 and leaves the position at record 1, so the loop below writes
                // records 1..8 without a seek.
                if (!f.ReadRec(head)) return 2;
                for (int r = 1; r <= 8; ++r) {
                    if (!f.WriteRec(rec)) return 4;
                    if (u % 25 == 0 && r == 4) plat::SleepMs(2);  // hold it a while now and then
                }
                std::uint32_t counter;
                // The counter is the first 4 bytes of record 0 in host byte order; memcpy avoids
                // an unaligned access.
                std::memcpy(&counter, head.data(), 4);
                ++counter;
                std::memcpy(head.data(), &counter, 4);
                f.SeekRec(0);
                if (!f.WriteRec(head)) return 3;
                f.Close();
            }
            return 0;
        };
    };
    // The reader holds ReadDenyWrite while it reads records 1..8 (64 KB) and fails with 5 if any
    // byte differs from the first, that is, if it saw a mix of two writers' patterns.
    auto reader = [&] {
        if (!go.Wait()) return 9;
        auto all = Bytes(kRec * 8, 0);
        for (int u = 0; u < kUpdates; ++u) {
            RecordFile f;
            f.Assign(name, OpenMode::ReadDenyWrite, kRec, luma::kWaitForever);
            if (!f.OpenShared()) return 1;
            f.SeekRec(1);
            std::int32_t n = 8;
            if (!f.ReadRecs(all, n) || n != 8) return 2;
            for (auto b : all)
                if (b != all[0]) return 5;  // a half-finished update was visible
        }
        return 0;
    };
    const int a = testsupport::StartChild(writer(0x11));
    const int b = testsupport::StartChild(writer(0x22));
    const int c = testsupport::StartChild(reader);
    // One post per child, so all three start at about the same moment.
    for (int i = 0; i < 3; ++i) go.Post();
    EXPECT_EQ(testsupport::WaitChild(a), 0);
    EXPECT_EQ(testsupport::WaitChild(b), 0);
    EXPECT_EQ(testsupport::WaitChild(c), 0);

    RecordFile f;
    f.Assign(name, OpenMode::ReadDenyWrite, kRec, 0);
    ASSERT_TRUE(f.OpenShared());
    auto all = Bytes(kRec * 9, 0);
    std::int32_t n = 9;
    ASSERT_TRUE(f.ReadRecs(all, n));
    std::uint32_t counter;
    std::memcpy(&counter, all.data(), 4);
    // Two writers with 300 updates each give 600 when no read-modify-write was interleaved.
    EXPECT_EQ(counter, 2u * kUpdates);  // no update was lost
    // Records 1..8 must be wholly one pattern, the one written by whichever update came last.
    for (std::size_t i = kRec; i < all.size(); ++i) ASSERT_EQ(all[i], all[kRec]) << i;
}

// The child takes WriteDenyAll and never closes. It is killed with signal 9, which WaitChild
// reports as 128 + 9 = 137. A new open with only 500 ms of patience then succeeds, so the hold
// ended with the process.
TEST_F(RecordFileTest, AKilledHolderBlocksNobody) {
    WriteBytes(name, 64);
    ProcessSignal holding;
    const int child = testsupport::StartChild([&] {
        RecordFile w;
        w.Assign(name, OpenMode::WriteDenyAll, 64, luma::kWaitForever);
        if (!w.OpenShared()) return 1;
        holding.Post();
        for (;;) plat::SleepMs(1000);
    });
    ASSERT_TRUE(holding.Wait());
    testsupport::KillChild(child);
    EXPECT_EQ(testsupport::WaitChild(child), 128 + 9);

    RecordFile f;
    f.Assign(name, OpenMode::WriteDenyAll, 64, 500);
    EXPECT_TRUE(f.OpenShared());
}

}  // namespace
