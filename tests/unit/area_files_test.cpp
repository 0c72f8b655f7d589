// The current area's files under several nodes at once, the caller's last-read numbers
// kept across a message dump, and the scratch pad.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/area_files.h"
#include "node/files/current_area.h"
#include "node/files/last_read.h"
#include "node/files/scratch_pad.h"
#include "node/support/file_routines.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/program_run.h"
#include "support/record_io.h"

namespace {

// Four child processes each append 40 records to MAIN's registration file. LastRead holds
// node*1000+sequence, so every record tells who wrote it and in which order; for example, 2037 is
// node 2's record number 37, counting from 0.
TEST(AreaFiles, NodesAppendingAtOnceLoseAndMixNoRecords) {
    testsupport::NodeBoard board(1);
    testsupport::WriteNodeAreas(board, testsupport::StartAreas());
    // The openers take their file names from the current area, so it is set before any child
    // starts.
    node::CurrentArea.Area = testsupport::StartAreas()[3];
    constexpr int Nodes = 4, Each = 40;
    std::vector<int> pids;
    for (int n = 0; n < Nodes; ++n) {
        pids.push_back(testsupport::StartChild([n] {
            for (int i = 0; i < Each; ++i) {
                UsrAreaReg reg{};
                reg.LastRead = n * 1000 + i;
                // Filling the reserved bytes with the node number shows up any record whose bytes
                // came from two writers.
                for (auto& b : reg.Reserved12) b = static_cast<std::uint8_t>(n);
                // Deny-all keeps other nodes out between counting the records and writing at that
                // end. With a weaker share, two nodes could read the same end and one record would
                // overwrite the other.
                node::OpenRegFile(node::OpenMode::ReadWriteDenyAll);
                // Read the end, then write there: only safe while the file is held.
                const std::int32_t end = node::BoardRecCount(node::RegFile());
                node::SeekBoardRec(node::RegFile(), end);
                // A failed write ends the child with 1, which the parent's WaitChild check then
                // reports.
                if (!node::WriteBoardRec(node::RegFile(), reg)) return 1;
                node::CloseRegFile();
            }
            return 0;
        }));
    }
    for (int pid : pids) EXPECT_EQ(testsupport::WaitChild(pid), 0);
    const auto regs = testsupport::ReadRecords<UsrAreaReg>(board.File("MAIN/AREA/AREAMAIN.REG"));
    // Nodes*Each = 160 records; a lower count means some writes overwrote others.
    ASSERT_EQ(regs.size(), static_cast<std::size_t>(Nodes * Each));
    std::vector<int> next(Nodes, 0);
    for (const auto& r : regs) {
        // Record 3012 splits into node 3, sequence 12.
        const int n = r.LastRead / 1000, seq = r.LastRead % 1000;
        ASSERT_TRUE(n >= 0 && n < Nodes);
        EXPECT_EQ(seq, next[static_cast<std::size_t>(n)]++);  // each node's records in order
        for (std::uint8_t b : r.Reserved12) EXPECT_EQ(int{b}, n);                     // and whole
    }
    // The current area is shared state, so it is cleared for the tests that follow.
    node::ClearCurrentArea();
}

TEST(AreaFiles, OpenersNameTheCurrentAreasFiles) {
    testsupport::NodeBoard board(1);
    testsupport::WriteNodeAreas(board, testsupport::StartAreas());
    // 0MAI keeps its own message headers but takes its directory files from MAIN, so the .MHD name
    // carries 0MAI while the .NIX name carries MAIN.
    node::CurrentArea.Area = testsupport::StartAreas()[1];  // "0MAI", directories of "MAIN"
    for (const char* f : {"AREAMAIN.DIR", "AREAMAIN.DIX", "AREAMAIN.NIX"})
        node::CreateEmpty(board.File(std::string("MAIN/AREA/") + f));
    node::OpenMhdFile(node::OpenMode::ReadDenyWrite);
    EXPECT_EQ(node::MhdFile().Name, board.File("MAIN/AREA/AREA0MAI.MHD"));
    EXPECT_EQ(node::MhdFile().RecSize, 256);
    node::CloseMhdFile();
    node::OpenMixFile(node::OpenMode::ReadDenyWrite);
    EXPECT_EQ(node::MixFile().RecSize, 4);
    node::CloseMixFile();
    node::OpenNixFile(node::OpenMode::ReadDenyWrite);
    EXPECT_EQ(node::NixFile().Name, board.File("MAIN/AREA/AREAMAIN.NIX"));
    EXPECT_EQ(node::NixFile().RecSize, 2);
    node::CloseNixFile();
    EXPECT_FALSE(node::NixFile().IsOpen());
    node::ClearCurrentArea();
}

TEST(AreaFiles, LastReadNumbersComeBackAfterTheDumpAndTheFileGoes) {
    testsupport::NodeBoard board(1);
    testsupport::WriteNodeAreas(board, testsupport::StartAreas());
    const char* codes[] = {"0INF", "0MAI", "0SUP", "MAIN"};
    for (int i = 0; i < 4; ++i) {
        UsrAreaReg reg{};
        reg.LastRead = 10 + i;
        reg.RegFlags = REGFLAG_MEMBER;
        // Each area's registration for user 0 starts with LastRead 10, 11, 12, 13 in code order.
        testsupport::StoreReg(board, codes[i], 0, reg);
    }
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        using namespace node;
        ASSERT_TRUE(SelectAreaNo(2));
        // Only area 2 is changed before saving, so the saved file holds 10, 11, 20, 13: the
        // in-memory value of the current area replaces the stored 12.
        CurrentArea.Reg.LastRead = 20;  // read on in the current area before the dump
        SaveLastRead();
        EXPECT_EQ(testsupport::ReadRecords<std::int32_t>(SystemPaths.LastReadFile.str()),
                  (std::vector<std::int32_t>{10, 11, 20, 13}));
        // The dump moves the pointers of several areas.
        for (std::int32_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(SelectAreaNo(i));
            // These 99s must not survive; the check after the run expects the saved numbers in
            // every area.
            CurrentArea.Reg.LastRead = 99;
        }
        ASSERT_TRUE(SelectAreaNo(1));
        CloseCurrentArea();  // logoff closes the area first
        // Restoring writes the saved numbers back and deletes the file; the area keeps record
        // number 1 but is not reopened.
        RestoreLastRead();
        EXPECT_FALSE(FileExists(SystemPaths.LastReadFile.str()));
        EXPECT_EQ(std::int32_t{CurrentArea.Area.RecNo}, 1);
        EXPECT_LT(CurrentArea.RegUser, 0);  // and it stays closed
        // A second restore finds no file and must change nothing.
        RestoreLastRead();                  // without a file: nothing
    }));
    const std::int32_t expected[] = {10, 11, 20, 13};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::int32_t{testsupport::StoredReg(board, codes[i], 0).LastRead}, expected[i]) << codes[i];
}

TEST(AreaFiles, ScratchPadStartsWithItsHeaderOnlyWhenEmpty) {
    // Node 7 gives the scratch file the suffix "007", the node number padded to three digits.
    testsupport::NodeBoard board(7);
    const std::string prefix = board.File("MAIN/SCRATCH.");
    node::MainCfg.ScratchPath = prefix;
    node::MainCfg.BoardName = "Test Board";
    node::MainCfg.OwnAddress[0] = 10;
    node::MainCfg.OwnAddress[1] = 1;
    // Bytes 2 and 3 are read low byte first: 0x012C = 300, printed as 10.1.300.
    node::MainCfg.OwnAddress[2] = 0x2C;  // 300
    node::MainCfg.OwnAddress[3] = 0x01;
    std::memset(&node::CurrentUser, 0, sizeof node::CurrentUser);
    // The upper-case stored name is expected in the header as "Ann Example".
    node::CurrentUserRecord()->Name = "ANN EXAMPLE";
    node::ScratchLine("x");
    node::CloseScratch();
    const std::string first = testsupport::ReadWholeFile(prefix + "007");
    const std::size_t dash = first.find(" - ");
    ASSERT_NE(dash, std::string::npos);
    EXPECT_EQ(first.substr(0, dash), std::string(node::VersionId));
    EXPECT_NE(first.find("\r\n\r\nBBS.: Test Board\r\nName: Ann Example@10.1.300\r\n\r\nx\r\n"), std::string::npos)
        << first;
    node::ScratchLine("y");
    node::CloseScratch();
    // The file is no longer empty, so the second line is appended without a second header.
    EXPECT_EQ(testsupport::ReadWholeFile(prefix + "007"), first + "y\r\n");
    // The user record is zeroed again so that the name does not carry into later tests.
    std::memset(&node::CurrentUser, 0, sizeof node::CurrentUser);
}

}  // namespace
