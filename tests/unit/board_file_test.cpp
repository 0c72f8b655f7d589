#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "node/control/node_state.h"
#include "node/files/board_file.h"
#include "node/files/node_status.h"
#include "node/support/file_routines.h"
#include "platform/clock.h"
#include "platform/process_life.h"
#include "platform/shared_file.h"
#include "support/child_process.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace {

int CountLines(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
    return n;
}

// A free file opens at once: the pause of the response time comes only between
// refused attempts, so a node reading many records does not wait between them.
TEST(BoardFile, AFreeFileOpensWithoutThePause) {
    testsupport::NodeBoard board(1, 250);
    node::CreateEmpty(board.File("MAIN/NODESTAT"));
    node::BoardFile f;
    const std::uint32_t start = plat::NowMs();
    ASSERT_TRUE(node::OpenSharedBoard(f, board.File("MAIN/NODESTAT"), NODESTAT_SIZE, node::OpenMode::ReadDenyWrite,
                                      "$ReadStat: NetReset = "));
    EXPECT_LT(plat::ElapsedMs(start), 250u);
    EXPECT_EQ(node::BoardResult, 0);
    node::CloseBoard(f);
}

// Another node holds NODESTAT for a while: the reader waits, and in debug mode each
// refused attempt is one line in the sysop log.
TEST(BoardFile, HeldFileIsWaitedForAndEachAttemptLoggedInDebugMode) {
    testsupport::NodeBoard board(1, 20);
    const std::string stat = board.File("MAIN/NODESTAT");
    NodeStat rec{};
    rec.Status = 2;
    testsupport::WriteWholeFile(stat, std::string(reinterpret_cast<const char*>(&rec), sizeof rec));

    testsupport::ProcessSignal locked;
    const int pid = testsupport::StartChild([&] {
        plat::SharedFile holder;
        if (holder.Open(stat, plat::FileAccess::ReadWrite, plat::FileShare::DenyAll,
                        plat::FileDisposition::OpenExisting) != plat::OpenStatus::Opened)
            return 1;
        locked.Post();
        plat::SleepMs(300);
        return 0;
    });
    ASSERT_TRUE(locked.Wait());
    node::DebugMode = true;
    NodeStat got{};
    const std::uint32_t start = plat::NowMs();
    EXPECT_TRUE(node::ReadStat(got, 0));
    EXPECT_GE(plat::ElapsedMs(start), 250u);
    EXPECT_EQ(+got.Status, 2);
    EXPECT_EQ(testsupport::WaitChild(pid), 0);
    const std::string log = testsupport::ReadWholeFile(board.File("MAIN/USAGELOG.SYS"));
    const int attempts = CountLines(log, " ReadStat: NetReset = " + stat + "\r");
    EXPECT_GE(attempts, 5);
    EXPECT_LE(attempts, 16);
    EXPECT_EQ(CountLines(log, "$"), 0);  // the "$" only chooses the file
}

TEST(BoardFile, HeldFileIsNotLoggedOutsideDebugMode) {
    testsupport::NodeBoard board(1, 5);
    const std::string stat = board.File("MAIN/NODESTAT");
    node::CreateEmpty(stat);
    testsupport::ProcessSignal locked;
    const int pid = testsupport::StartChild([&] {
        plat::SharedFile holder;
        holder.Open(stat, plat::FileAccess::Read, plat::FileShare::DenyWrite, plat::FileDisposition::OpenExisting);
        locked.Post();
        plat::SleepMs(100);
        return 0;
    });
    ASSERT_TRUE(locked.Wait());
    node::BoardFile f;  // a writer waits for the reader to close
    ASSERT_TRUE(node::OpenSharedBoard(f, stat, NODESTAT_SIZE, node::OpenMode::WriteDenyAll, "$WriteStat: NetReset = "));
    node::CloseBoard(f);
    EXPECT_EQ(testsupport::WaitChild(pid), 0);
    EXPECT_EQ(testsupport::ReadWholeFile(board.File("MAIN/USAGELOG.SYS")), "");
}

TEST(NodeStatus, ReadStatFindsOnlyRecordsThatExist) {
    testsupport::NodeBoard board(1);
    const std::string stat = board.File("MAIN/NODESTAT");
    node::CreateEmpty(stat);
    NodeStat got{};
    got.Status = 77;
    EXPECT_FALSE(node::ReadStat(got, 0));  // empty file
    EXPECT_EQ(+got.Status, 77);
    NodeStat recs[2]{};
    recs[0].NodeNo = 0;
    recs[0].Status = 10;
    recs[1].NodeNo = 1;
    recs[1].Status = 2;
    testsupport::WriteWholeFile(stat, std::string(reinterpret_cast<const char*>(recs), sizeof recs));
    ASSERT_TRUE(node::ReadStat(got, 1));
    EXPECT_EQ(+got.Status, 2);
    EXPECT_FALSE(node::ReadStat(got, 2));
    EXPECT_EQ(+got.Status, 2);
}

// A record whose node process has ended reads as a node that is down, except the event
// a node handed to its command file by ending: the node taken up after it must see it.
TEST(NodeStatus, AnEndedNodeReadsAsDownUnlessItLeftForAnEvent) {
    testsupport::NodeBoard board(1);
    const int pid = testsupport::StartChild([] { return 0; });
    const std::uint64_t started = plat::ProcessStartTime(static_cast<std::uint32_t>(pid));
    ASSERT_EQ(testsupport::WaitChild(pid), 0);
    NodeStat recs[3]{};
    const std::uint16_t statuses[3] = {10, node::StatusEvent, 6};
    for (int i = 0; i < 3; ++i) {
        recs[i].NodeNo = static_cast<std::uint8_t>(i);
        recs[i].Status = statuses[i];
        recs[i].ProcessId = static_cast<std::uint32_t>(pid);
        recs[i].ProcessStart = started;
    }
    testsupport::WriteWholeFile(board.File("MAIN/NODESTAT"), std::string(reinterpret_cast<const char*>(recs), sizeof recs));
    NodeStat got{};
    ASSERT_TRUE(node::ReadStat(got, 0));
    EXPECT_EQ(+got.Status, 0);
    ASSERT_TRUE(node::ReadStat(got, 1));
    EXPECT_EQ(+got.Status, node::StatusEvent);
    ASSERT_TRUE(node::ReadStat(got, 2));
    EXPECT_EQ(+got.Status, 0);
}

}  // namespace
