// What a caller may see of an area's messages: stepping forwards and backwards over
// private and killed messages, and the unread counts and marks of the area scan.
#include <gtest/gtest.h>

#include <vector>

#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/global/message_marks.h"
#include "support/library_board.h"
#include "support/node_areas.h"

namespace {

using testsupport::StoredHeader;

constexpr std::int32_t Ann = 0, Bob = 1, Cid = 2;
constexpr std::uint8_t Public = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
constexpr std::uint8_t Private = MSGSTAT_ALIVE | MSGSTAT_PRIVATE;
constexpr std::uint8_t KilledPublic = MSGSTAT_PUBLIC;

class AreaScan : public ::testing::Test {
protected:
    testsupport::NodeBoard board{1};
    void SetUp() override {
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        // Ann's view of "MAIN" (record 3): 1 public, 2 private Bob -> Cid, 3 private Cid ->
        // Ann, 4 killed public, 5 private Ann -> Bob, 7 private Bob -> Cid (6 was removed).
        testsupport::WriteMessages(board, "MAIN",
                                   {StoredHeader(1, Bob, -1, Public), StoredHeader(2, Bob, Cid, Private),
                                    StoredHeader(3, Cid, Ann, Private), StoredHeader(4, Bob, -1, KilledPublic),
                                    StoredHeader(5, Ann, Bob, Private), StoredHeader(7, Bob, Cid, Private)});
    }
};

// The numbers NextVisibleMsg steps to from the start, calling again past invisible ones.
std::vector<std::int32_t> StepForward() {
    std::vector<std::int32_t> seen;
    MsgHeader h{};
    h.MsgNo = 0;
    for (int guard = 0; guard < 20; ++guard) {
        const std::int32_t before = h.MsgNo;
        if (node::NextVisibleMsg(h)) {
            const std::int32_t n = h.MsgNo;
            EXPECT_EQ(node::CurrentMsgNo, n);
            seen.push_back(n);
        } else if (h.MsgNo == before) {
            break;  // no message after it
        }
    }
    return seen;
}

std::vector<std::int32_t> StepBack(std::int32_t fromRec) {
    std::vector<std::int32_t> seen;
    node::CurrentHdrRecNo = fromRec;
    MsgHeader h{};
    while (node::PrevVisibleMsg(h)) {
        EXPECT_EQ(node::CurrentHdrRecNo, std::int32_t{h.RecNo});
        seen.push_back(std::int32_t{h.MsgNo});
    }
    return seen;
}

TEST_F(AreaScan, StepsOverWhatTheCallerMayNotSee) {
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [] {
        ASSERT_TRUE(node::SelectAreaNo(3));
        EXPECT_EQ(StepForward(), (std::vector<std::int32_t>{1, 3, 4, 5}));
        EXPECT_EQ(StepBack(6), (std::vector<std::int32_t>{5, 4, 3, 1}));
        MsgHeader h{};
        h.MsgNo = 42;
        node::CurrentHdrRecNo = 0;
        EXPECT_FALSE(node::PrevVisibleMsg(h));
        EXPECT_EQ(std::int32_t{h.MsgNo}, 42);  // nothing before the first: the header is kept
    }));
    // The area's sysop sees everything.
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 15, [] {
        ASSERT_TRUE(node::SelectAreaNo(3));
        EXPECT_EQ(StepForward(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 7}));
        EXPECT_EQ(StepBack(6), (std::vector<std::int32_t>{7, 5, 4, 3, 2, 1}));
    }));
}

TEST_F(AreaScan, CountsUnreadFromTheLastReadOrTheNearestLowerMessage) {
    struct Case {
        std::int32_t lastRead;
        std::int32_t fresh, toMe;
    };
    // Ann's own #5 is no news to her.
    for (const Case c : {Case{0, 3, 1}, Case{2, 2, 1}, Case{3, 1, 0}, Case{6, 0, 0}}) {
        EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [&] {
            ASSERT_TRUE(node::SelectAreaNo(3));
            node::CurrentArea.Reg.LastRead = c.lastRead;
            std::int32_t high = -1, fresh = -1, toMe = -1;
            node::ScanArea(high, fresh, toMe, true);
            EXPECT_EQ(high, 7);
            EXPECT_EQ(fresh, c.fresh) << "last read " << c.lastRead;
            EXPECT_EQ(toMe, c.toMe) << "last read " << c.lastRead;
            std::vector<std::int32_t> marks;
            for (std::int32_t m = node::NextMark(); m != 0; m = node::NextMark()) marks.push_back(m);
            EXPECT_EQ(static_cast<std::int32_t>(marks.size()), c.fresh);
            EXPECT_EQ(node::CurrentMsgNo, 0);
        }));
    }
    // A last-read number above the last message (messages were removed) comes down.
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [] {
        ASSERT_TRUE(node::SelectAreaNo(3));
        node::CurrentArea.Reg.LastRead = 50;
        std::int32_t high = 0, fresh = 0, toMe = 0;
        node::ScanArea(high, fresh, toMe, false);
        EXPECT_EQ(fresh, 0);
        EXPECT_EQ(std::int32_t{node::CurrentArea.Reg.LastRead}, 7);
    }));
}

TEST_F(AreaScan, OldMessagesLimitOffersOnlyTheNewestUnread) {
    std::vector<MsgHeader> thirty;
    for (std::int32_t n = 1; n <= 30; ++n) thirty.push_back(StoredHeader(n, Bob, -1, Public));
    testsupport::WriteMessages(board, "0INF", thirty);  // record 0, OldMsgs 10
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [] {
        ASSERT_TRUE(node::SelectAreaNo(0));
        std::int32_t high = 0, fresh = 0, toMe = 0;
        node::ScanArea(high, fresh, toMe, true);
        EXPECT_EQ(high, 30);
        EXPECT_EQ(fresh, 10);
        EXPECT_EQ(node::NextMark(), 21);
        node::ScanArea(high, fresh, toMe, false);  // without marks nothing is cut
        EXPECT_EQ(fresh, 30);
    }));
}

}  // namespace
