/*
 * Drives the caller history file PREUSERS.LST through CreateHistory, AddCaller, FirstCaller and
 * NextCaller. CreateHistory writes 5120 zero bytes only when the file does not exist yet.
 * AddCaller puts each call first and keeps twenty of them, which FirstCaller and NextCaller then
 * walk newest first through the file. When another handle holds the file with DenyAll, AddCaller
 * changes only the history's copy in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "node/files/caller_history.h"
#include "platform/shared_file.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace {

// A call on node 1 whose name and call time both come from n, so the order of the entries can be
// read from their names.
NodeStat Call(int n) {
    NodeStat s{};
    s.NodeNo = 1;
    s.UserName = "Caller " + std::to_string(n);
    s.CallTime = n;
    return s;
}

TEST(CallerHistory, NewFileIsTwentyEmptyEntries) {
    testsupport::NodeBoard board;
    const std::string file = board.File("MAIN/PREUSERS.LST");
    node::CallerHistory h;
    node::CreateHistory(h, file);
    EXPECT_EQ(testsupport::ReadWholeFile(file), std::string(5120, '\0'));
    // An existing file is left as it is.
    testsupport::WriteWholeFile(file, std::string(5120, 'x'));
    node::CreateHistory(h, file);
    EXPECT_EQ(testsupport::ReadWholeFile(file), std::string(5120, 'x'));
}

TEST(CallerHistory, KeepsTheNewestTwentyNewestFirst) {
    testsupport::NodeBoard board;
    node::CallerHistory h;
    node::CreateHistory(h, board.File("MAIN/PREUSERS.LST"));
    for (int n = 1; n <= 21; ++n) node::AddCaller(h, Call(n));

    // A second history object sees the file as written.
    node::CallerHistory other;
    node::CreateHistory(other, board.File("MAIN/PREUSERS.LST"));
    NodeStat e{};
    node::FirstCaller(other, e);
    EXPECT_EQ(e.UserName.view(), "Caller 21");
    for (int n = 20; n >= 2; --n) {
        // After FirstCaller, nineteen NextCaller calls reach Caller 2, and Caller 1 has been
        // pushed out by the twenty-first call.
        ASSERT_TRUE(node::NextCaller(other, e));
        EXPECT_EQ(e.UserName.view(), "Caller " + std::to_string(n));
    }
    // When there is no further entry, NextCaller returns false and leaves e holding the last entry
    // it handed out.
    EXPECT_FALSE(node::NextCaller(other, e));  // the 20th call after FirstCaller
    EXPECT_EQ(e.UserName.view(), "Caller 2");   // unchanged
}

TEST(CallerHistory, HeldFileChangesOnlyTheCopyInMemory) {
    testsupport::NodeBoard board;
    const std::string file = board.File("MAIN/PREUSERS.LST");
    node::CallerHistory h;
    node::CreateHistory(h, file);
    node::AddCaller(h, Call(1));
    const std::string before = testsupport::ReadWholeFile(file);

    plat::SharedFile holder;  // another node in the middle of its own update
    // DenyAll keeps the history from opening the file while this handle holds it.
    ASSERT_EQ(holder.Open(file, plat::FileAccess::ReadWrite, plat::FileShare::DenyAll,
                          plat::FileDisposition::OpenExisting),
              plat::OpenStatus::Opened);
    node::AddCaller(h, Call(2));
    NodeStat e{};
    node::FirstCaller(h, e);  // hands out what it already had
    EXPECT_EQ(e.UserName.view(), "Caller 2");
    holder.Close();
    // Caller 2 never reached the file, which still holds what was there after Caller 1.
    EXPECT_EQ(testsupport::ReadWholeFile(file), before);
}

}  // namespace
