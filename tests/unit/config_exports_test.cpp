// Main and node configuration through the library's exports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "luma16.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/record_io.h"

namespace {

namespace fs = std::filesystem;
using testsupport::LibraryBoard;

// Builds a node record whose ComPort and InitBaud tell it apart, so a read shows which write it
// came from.
NodeCfg Node(std::int16_t port, std::uint16_t baud) {
    NodeCfg n{};
    n.ComPort = port;
    n.InitBaud = baud;
    n.ModemInit = "ATZ";
    return n;
}

// Record i gets ComPort i; each record takes sizeof(NodeCfg) bytes in NODES.CFG, which the delete
// test shows to be 256.
void WriteNodes(const LibraryBoard& board, int count) {
    std::vector<NodeCfg> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back(Node(static_cast<std::int16_t>(i), 9600));
    testsupport::WriteBytes(board.File("MAIN/NODES.CFG"), nodes.data(), nodes.size() * sizeof(NodeCfg));
}

TEST(ConfigExports, MainConfigRoundTripsAndAnEmptyFileReadsFalse) {
    LibraryBoard board;
    EXPECT_TRUE(board.Run([&] {
        // A zero-length LUMA.CFG makes the read fail and leaves the caller's struct as it was.
        testsupport::WriteBytes(board.File("MAIN/LUMA.CFG"), "", 0);
        MainCfg cfg{};
        cfg.BoardName = "Untouched";
        EXPECT_FALSE(FIOREADMAINCFG(&cfg));
        EXPECT_EQ(cfg.BoardName, "Untouched");

        MainCfg out{};
        out.BoardName = "Test Board";
        out.ResponseTime = 10;
        out.NewUserTime = 60;
        out.NewUserLevel = 1;
        out.Events[2].Hour = 23;
        FIOWRITEMAINCFG(&out);
        MainCfg in{};
        ASSERT_TRUE(FIOREADMAINCFG(&in));
        EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    }));
}

TEST(ConfigExports, OutOfRangeValuesReadCorrectedAndStayOnDisk) {
    struct Row {
        std::uint8_t responseTime;
        std::uint16_t newUserTime;
        std::uint8_t newUserLevel;
        std::uint8_t wantResponse;
        std::uint16_t wantTime;
        std::uint8_t wantLevel;
    };
    // Each row gives the written values, then what the read must give: ResponseTime reads within
    // 10..250, NewUserTime at least 10, NewUserLevel at most 15; for example {0, 9, 255} reads as
    // {10, 10, 15} while LUMA.CFG keeps 0, 9 and 255.
    const Row rows[] = {
        {5, 60, 1, 10, 60, 1},    {255, 60, 1, 250, 60, 1}, {10, 0, 1, 10, 10, 1},
        {10, 60, 20, 10, 60, 15}, {250, 10, 15, 250, 10, 15}, {0, 9, 255, 10, 10, 15},
    };
    LibraryBoard board;
    EXPECT_TRUE(board.Run([&] {
        for (const auto& r : rows) {
            MainCfg out{};
            out.ResponseTime = r.responseTime;
            out.NewUserTime = r.newUserTime;
            out.NewUserLevel = r.newUserLevel;
            FIOWRITEMAINCFG(&out);
            MainCfg in{};
            ASSERT_TRUE(FIOREADMAINCFG(&in));
            EXPECT_EQ(+in.ResponseTime, r.wantResponse) << int(r.responseTime);
            EXPECT_EQ(+in.NewUserTime, r.wantTime) << r.newUserTime;
            EXPECT_EQ(+in.NewUserLevel, r.wantLevel) << int(r.newUserLevel);
            // The corrected values exist in memory only: the file still holds the bytes as
            // written.
            const auto disk = testsupport::ReadBytes(board.File("MAIN/LUMA.CFG"));
            ASSERT_EQ(disk.size(), sizeof(MainCfg));
            EXPECT_EQ(std::memcmp(disk.data(), &out, sizeof out), 0);
        }
    }));
}

TEST(ConfigExports, WritingMainConfigCreatesTheFileAndKeepsALongerTail) {
    LibraryBoard board;
    EXPECT_TRUE(board.Run([&] {
        MainCfg cfg{};
        cfg.ResponseTime = 50;
        FIOWRITEMAINCFG(&cfg);
        EXPECT_EQ(fs::file_size(board.File("MAIN/LUMA.CFG")), sizeof(MainCfg));

        // A file longer than one MainCfg is overwritten at its start and not cut, so the extra 10
        // bytes of 'T' stay.
        std::vector<char> longer(sizeof(MainCfg) + 10, 'T');
        testsupport::WriteBytes(board.File("MAIN/LUMA.CFG"), longer.data(), longer.size());
        FIOWRITEMAINCFG(&cfg);
        const auto disk = testsupport::ReadBytes(board.File("MAIN/LUMA.CFG"));
        ASSERT_EQ(disk.size(), longer.size());
        // Byte 194 of the file must hold the ResponseTime of 50 written above.
        EXPECT_EQ(disk[194], 50);
        EXPECT_EQ(disk.back(), 'T');
    }));
}

TEST(ConfigExports, NodeWritesAppendOrReplaceAndReportTheRecordNumber) {
    LibraryBoard board;
    EXPECT_TRUE(board.Run([&] {
        struct Row {
            std::int32_t asked, got;
        };
        // With three records, asking -1, 7 (past the end) or 3 (the count) appends as record 3;
        // asking 1 or 0 replaces that record and the count stays three.
        for (const Row r : {Row{-1, 3}, Row{7, 3}, Row{3, 3}, Row{1, 1}, Row{0, 0}}) {
            WriteNodes(board, 3);
            NodeCfg n = Node(5, 19200);
            n.RecNo = 1234;
            std::int32_t recNo = r.asked;
            FIOWRITENODECFG(&n, &recNo);
            EXPECT_EQ(recNo, r.got) << r.asked;
            // The write also puts the record number into the caller's RecNo, replacing the 1234
            // set above.
            EXPECT_EQ(+n.RecNo, r.got);
            EXPECT_EQ(FIOGETNODECNT(), r.got == 3 ? 4 : 3);

            NodeCfg back{};
            ASSERT_TRUE(FIOREADNODECFG(&back, r.got));
            EXPECT_EQ(+back.ComPort, 5);
            EXPECT_EQ(+back.InitBaud, 19200);
            EXPECT_EQ(+back.RecNo, r.got);
            // The stored RecNo is what the caller's buffer held.
            const auto disk = testsupport::ReadBytes(board.File("MAIN/NODES.CFG"));
            std::int32_t stored;
            // Record r starts at r * 256 and its RecNo sits at bytes 252..255, so record 3's is
            // read from offset 1020.
            std::memcpy(&stored, disk.data() + r.got * 256 + 252, 4);
            EXPECT_EQ(stored, 1234);
        }
    }));
}

TEST(ConfigExports, NodeReadsOutsideTheFileFailAndLeaveTheRecord) {
    LibraryBoard board;
    EXPECT_TRUE(board.Run([&] {
        WriteNodes(board, 3);
        // With three records, 3 and 4 lie past the end and -1 before the start; a failed read must
        // not touch the ComPort of 9.
        for (std::int32_t recNo : {3, 4, -1}) {
            NodeCfg n = Node(9, 1);
            EXPECT_FALSE(FIOREADNODECFG(&n, recNo)) << recNo;
            EXPECT_EQ(+n.ComPort, 9);
        }
        NodeCfg n{};
        ASSERT_TRUE(FIOREADNODECFG(&n, 2));
        EXPECT_EQ(+n.ComPort, 2);
        // A successful read sets RecNo to the record's number.
        EXPECT_EQ(+n.RecNo, 2);
    }));
}

TEST(ConfigExports, DeleteRemovesTheLastNodeAndCountsIgnoreAPartialRecord) {
    LibraryBoard board;
    EXPECT_TRUE(board.Run([&] {
        const std::string nodes = board.File("MAIN/NODES.CFG");
        testsupport::WriteBytes(nodes, "", 0);
        // Deleting from an empty file leaves it empty.
        FIODELNODECFG();
        EXPECT_EQ(fs::file_size(nodes), 0u);

        WriteNodes(board, 2);
        FIODELNODECFG();
        EXPECT_EQ(fs::file_size(nodes), 256u);
        EXPECT_EQ(FIOGETNODECNT(), 1);

        // 600 bytes hold two whole 256-byte records and 88 bytes over, which the count leaves out.
        std::vector<char> bytes(600, 0);
        testsupport::WriteBytes(nodes, bytes.data(), bytes.size());
        EXPECT_EQ(FIOGETNODECNT(), 2);
    }));
}

TEST(ConfigExports, ConcurrentAppendsGetDistinctNodeNumbers) {
    LibraryBoard board;
    constexpr int kWriters = 4, kEach = 25;
    std::vector<int> pids;
    // Every child waits on go before its first write, so the four start their appends together
    // after the parent posts four times.
    testsupport::ProcessSignal go;
    for (int w = 0; w < kWriters; ++w)
        pids.push_back(testsupport::StartChild([&, w] {
            testsupport::InitLibrary(board.Root());
            if (!go.Wait()) return 9;
            for (int i = 0; i < kEach; ++i) {
                NodeCfg n = Node(static_cast<std::int16_t>(w), static_cast<std::uint16_t>(i));
                std::int32_t recNo = -1;
                // A recNo of -1 asks for an append; the write replaces it with the number the
                // record got.
                FIOWRITENODECFG(&n, &recNo);
                NodeCfg back{};
                if (!FIOREADNODECFG(&back, recNo)) return 1;
                if (back.ComPort != w || back.InitBaud != i) return 2;  // someone wrote over it
            }
            return 0;
        }));
    for (int w = 0; w < kWriters; ++w) go.Post();
    for (int pid : pids) EXPECT_EQ(testsupport::WaitChild(pid), 0);

    EXPECT_TRUE(board.Run([&] {
        // 100 appends from four processes must give exactly 100 records.
        ASSERT_EQ(FIOGETNODECNT(), kWriters * kEach);
        std::vector<int> seen(kWriters * kEach, 0);
        for (std::int32_t r = 0; r < kWriters * kEach; ++r) {
            NodeCfg n{};
            ASSERT_TRUE(FIOREADNODECFG(&n, r));
            // Writer w's i-th record maps to slot w * 25 + i, for example writer 2's fifth (i = 4)
            // to 54; a count other than one in any slot means a lost or doubled record.
            ++seen[n.ComPort * kEach + n.InitBaud];
        }
        for (int s : seen) EXPECT_EQ(s, 1);
    }));
}

}  // namespace
