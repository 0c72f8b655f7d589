/*
 * Exercises the per-node message files under MAIN, one NODEMSG file for each receiving node:
 * SendNMsg appends a fixed-size record to the target's file, and GetNMsg, called as the receiving
 * node, hands the records back one at a time. Each test builds a NodeBoard and uses BecomeNode to
 * switch which node the process acts as, so senders and the receiver share the same files. The
 * checks cover delivery order, when the file is emptied, a missing file, senders running as
 * separate child processes, and the limit on unread messages from one sender.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "node/control/node_state.h"
#include "node/files/node_messages.h"
#include "platform/clock.h"
#include "support/child_process.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace {

// Builds a caller message the way the current node would send it. SenderNode comes from
// node::NodeNumber, so the message names whichever node BecomeNode selected last. SenderUser 7
// only marks the messages as this helper's.
NodeMsg Message(const std::string& text, std::uint8_t kind = NMSG_CALLER) {
    NodeMsg m{};
    m.SenderNode = static_cast<std::uint8_t>(node::NodeNumber);
    m.SenderUser = 7;
    m.NMsgKind = kind;
    m.NMsgText = text;
    m.NMsgFlags = NMSG_READ;  // the sender's append marks it unread whatever it held
    return m;
}

// Node 2 sends three messages to node 1. The file grows by one record per message, so it holds 3 ×
// NODEMSG_SIZE bytes before anything is read.
TEST(NodeMessages, TakenOnceInTheOrderSentThenTheFileEmpties) {
    testsupport::NodeBoard board(2);
    for (const char* t : {"one", "two", "three"}) {
        NodeMsg m = Message(t);
        node::SendNMsg(m, 1);
        // SendNMsg also writes the target node into the caller's own copy and clears the read flag
        // that Message set.
        EXPECT_EQ(m.TargetNode, 1);
        EXPECT_EQ(m.NMsgFlags & NMSG_READ, 0);
    }
    const std::string file = board.File("MAIN/NODEMSG.001");
    EXPECT_EQ(std::filesystem::file_size(file), 3u * NODEMSG_SIZE);

    board.BecomeNode(1);
    NodeMsg got{};
    for (const char* t : {"one", "two", "three"}) {
        // GetNMsg returns the records in the order they were sent and marks each one read, but it
        // does not yet remove them from the file.
        ASSERT_TRUE(node::GetNMsg(got));
        EXPECT_EQ(got.NMsgText.view(), t);
        EXPECT_EQ(got.SenderNode, 2);
        EXPECT_EQ(got.NMsgFlags & NMSG_READ, NMSG_READ);
    }
    // Read records stay until the call that finds nothing more.
    EXPECT_EQ(std::filesystem::file_size(file), 3u * NODEMSG_SIZE);
    // The call that finds nothing left is the one that truncates the file to 0 bytes.
    EXPECT_FALSE(node::GetNMsg(got));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);

    // A message sent between two calls that found nothing is found by the next.
    EXPECT_FALSE(node::GetNMsg(got));
    // This message is sent as node 3 after the file was truncated, and node 1's next call must
    // still find it.
    board.BecomeNode(3);
    NodeMsg late = Message("late");
    node::SendNMsg(late, 1);
    board.BecomeNode(1);
    ASSERT_TRUE(node::GetNMsg(got));
    EXPECT_EQ(got.NMsgText.view(), "late");
    EXPECT_EQ(got.SenderNode, 3);
}

TEST(NodeMessages, MissingOwnFileMeansNoMessagesAndIsLogged) {
    testsupport::NodeBoard board(5);
    plat::SetFakeMs(0);  // the bounded wait for the missing file passes at once
    NodeMsg got{};
    EXPECT_FALSE(node::GetNMsg(got));
    plat::SetFakeMs(std::nullopt);
    // The missing file is reported in the usage log together with its full path.
    EXPECT_NE(testsupport::ReadWholeFile(board.File("MAIN/USAGELOG.SYS"))
                  .find(" GetNMsg: NetReset = " + board.File("MAIN/NODEMSG.005") + "\r\n"),
              std::string::npos);
}

// Several sender processes append while the receiving node takes messages out.
TEST(NodeMessages, ManySendersNothingLostNothingTwiceOrderKept) {
    // Three children, acting as nodes 2 to 4, each append 80 numbered messages while the parent,
    // acting as node 1, drains the file: 240 messages in all.
    testsupport::NodeBoard board(1);
    constexpr int kSenders = 3, kEach = 80;
    std::vector<int> pids;
    for (int s = 2; s < 2 + kSenders; ++s) {
        pids.push_back(testsupport::StartChild([&board, s] {
            board.BecomeNode(static_cast<std::uint16_t>(s));
            for (int i = 0; i < kEach; ++i) {
                NodeMsg m = Message(std::to_string(i));
                node::SendNMsg(m, 1);
            }
            return 0;
        }));
    }
    // Numbers are grouped by sender node. Messages from different senders may interleave, so order
    // can only be checked within each sender.
    std::map<int, std::vector<int>> seen;
    int total = 0;
    const std::uint32_t start = plat::NowMs();
    NodeMsg got{};
    // The 30-second bound keeps the loop from spinning forever if messages are lost. A lost
    // message then shows up as a short total.
    while (total < kSenders * kEach && plat::ElapsedMs(start) < 30000) {
        if (node::GetNMsg(got)) {
            seen[got.SenderNode].push_back(std::stoi(got.NMsgText.str()));
            ++total;
        }
    }
    for (int pid : pids) EXPECT_EQ(testsupport::WaitChild(pid), 0);
    // Once every child has exited, anything still queued is drained, so the total is exact.
    while (node::GetNMsg(got)) {
        seen[got.SenderNode].push_back(std::stoi(got.NMsgText.str()));
        ++total;
    }
    EXPECT_EQ(total, kSenders * kEach);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kSenders));
    for (const auto& [sender, numbers] : seen) {
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kEach)) << "sender " << sender;
        // Each sender's numbers must run from 0 to 79 in order, which means no message was lost,
        // repeated or reordered.
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(numbers[static_cast<std::size_t>(i)], i) << "sender " << sender;
    }
}

// One node may keep only so many unread messages waiting for another: the next is
// refused until the receiver reads one.  Other senders and the configuration notice
// are not held up.
TEST(NodeMessages, ASenderMayQueueOnlySoManyUnreadMessages) {
    testsupport::NodeBoard board(2);
    // Node 2 uses up its allowance of MaxQueuedPerSender unread messages to node 1.
    for (std::int32_t i = 0; i < node::MaxQueuedPerSender; ++i) {
        NodeMsg m = Message(std::to_string(i));
        ASSERT_TRUE(node::SendNMsg(m, 1)) << i;
    }
    const std::string file = board.File("MAIN/NODEMSG.001");
    const auto full = std::filesystem::file_size(file);
    NodeMsg more = Message("one too many");
    // The next message from node 2 is refused, and the file size stays the same.
    EXPECT_FALSE(node::SendNMsg(more, 1));
    EXPECT_EQ(std::filesystem::file_size(file), full);
    // A notice of kind NMSG_MAIN_CONFIG with SenderUser -1 still goes through, even though node 2
    // is at its limit.
    NodeMsg notice = Message("Main Config", NMSG_MAIN_CONFIG);
    notice.SenderUser = -1;
    EXPECT_TRUE(node::SendNMsg(notice, 1));
    board.BecomeNode(3);
    NodeMsg other = Message("from node 3");
    EXPECT_TRUE(node::SendNMsg(other, 1));

    board.BecomeNode(1);
    NodeMsg got{};
    // Node 1 reads one of node 2's messages, which frees exactly one place: node 2's next send
    // passes and the one after it is refused.
    ASSERT_TRUE(node::GetNMsg(got));
    EXPECT_EQ(got.NMsgText.view(), "0");
    board.BecomeNode(2);
    EXPECT_TRUE(node::SendNMsg(more, 1));
    EXPECT_FALSE(node::SendNMsg(more, 1));
}

}  // namespace
