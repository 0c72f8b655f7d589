/*
 * Checks how node::WriteStat fills the shared NODESTAT file, which has one NODESTAT_SIZE record
 * per node, placed at the node's number, and which node globals each field is copied from. The
 * fixture starts from an empty file and zeroes CurrentUser, NodeCfg, Link, LoginTime and Activity,
 * so each test sets only the values it checks. TearDown clears CurrentUser again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/node_status.h"
#include "node/support/file_routines.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace {

// Splits the file into whole records. Any trailing bytes short of a full record are dropped by the
// integer division.
std::vector<NodeStat> Records(const std::string& file) {
    const std::string bytes = testsupport::ReadWholeFile(file);
    std::vector<NodeStat> recs(bytes.size() / NODESTAT_SIZE);
    std::memcpy(recs.data(), bytes.data(), recs.size() * NODESTAT_SIZE);
    return recs;
}

struct WriteStatTest : ::testing::Test {
    testsupport::NodeBoard board{3};
    std::string stat;
    void SetUp() override {
        stat = board.File("MAIN/NODESTAT");
        node::CreateEmpty(stat);
        std::memset(&node::CurrentUser, 0, sizeof node::CurrentUser);
        std::memset(&node::NodeCfg, 0, sizeof node::NodeCfg);
        node::Link = {};
        node::LoginTime = 0;
        node::Activity = 0;
    }
    void TearDown() override { std::memset(&node::CurrentUser, 0, sizeof node::CurrentUser); }
};

// Node 3 writing to an empty file must create records 0 to 3, so that each record's index is its
// node's number.
TEST_F(WriteStatTest, FirstRecordOfAHighNodePadsTheGapWithNodesDown) {
    node::NodeCfg.ComPort = 2;
    node::NodeCfg.InitBaud = 19200;
    node::WriteStat(2);
    auto recs = Records(stat);
    ASSERT_EQ(recs.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(+recs[i].Status, 0) << i;
        EXPECT_EQ(recs[i].NodeNo, 3) << i;  // each carries the writer's own data
        EXPECT_EQ(+recs[i].InitBaud, 19200) << i;
    }
    EXPECT_EQ(+recs[3].Status, 2);
    EXPECT_EQ(+recs[3].ComPort, 2);
    EXPECT_TRUE(recs[3].UserName.empty());  // no caller: an empty name

    // Node 4 finds records 0..3: it appends its own and touches nothing else.
    const std::string before = testsupport::ReadWholeFile(stat);
    board.BecomeNode(4);
    node::WriteStat(5);
    const std::string after = testsupport::ReadWholeFile(stat);
    ASSERT_EQ(after.size(), 5u * NODESTAT_SIZE);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(+Records(stat)[4].Status, 5);
}

// Loads a user record into CurrentUser and sets the link and login globals, then checks each one
// in node 3's record.
TEST_F(WriteStatTest, CallerFieldsComeFromTheCurrentUser) {
    ::LocalUsr u{};
    u.Name = "jOHN o'SMITH";
    u.City = "Tarnby";
    u.MinutesLeft = 42;
    u.TermFlags = 3;
    u.StatusFlags = 0x05;  // available (and killed, which is not copied)
    std::memcpy(&node::CurrentUser, &u, sizeof u);
    node::LoginTime = 3600;
    node::Link.ConnectSpeed = 14400;
    node::Link.ErrorCorrected = 1;
    node::Activity = 0x03;
    node::WriteStat(10);
    NodeStat r{};
    ASSERT_TRUE(node::ReadStat(r, 3));
    // The name is recased word by word: 'jOHN o'SMITH' becomes 'John O'smith', so the letter after
    // the apostrophe stays lower case.
    EXPECT_EQ(r.UserName.view(), "John O'smith");
    EXPECT_EQ(r.City.view(), "Tarnby");
    EXPECT_EQ(+r.MinutesLeft, 42);
    EXPECT_EQ(r.TermFlags, 3);
    EXPECT_EQ(r.Available, 1);
    // CallTime holds LoginTime unchanged, 3600 here.
    EXPECT_EQ(+r.CallTime, 3600);
    EXPECT_EQ(+r.ConnectSpeed, 14400);
    EXPECT_EQ(r.ErrorCorrected, 1);
    EXPECT_EQ(r.Activity, 0x03);
    EXPECT_EQ(+r.Status, 10);
}

}  // namespace
