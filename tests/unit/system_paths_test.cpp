/*
 * Checks how BuildPaths derives every board path from a root and an optional work directory.
 * Node-numbered names take NodeDigits of NodeNumber as a three-character suffix. Work files lie in
 * the given work directory only when it exists, and in MAIN otherwise. TearDown resets NodeNumber
 * to 0, so each test starts from node 0 unless it sets another.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "node/control/node_state.h"

namespace {

struct SystemPathsTest : ::testing::Test {
    void TearDown() override { node::NodeNumber = 0; }
};

TEST_F(SystemPathsTest, NodeNumberedNamesCarryThreeDigits) {
    node::NodeNumber = 7;
    node::BuildPaths("/bbs", "");
    const auto& p = node::SystemPaths;
    EXPECT_EQ(p.SystemDir.view(), "/bbs");
    EXPECT_EQ(p.MainDir.view(), "/bbs/MAIN");
    EXPECT_EQ(p.AreaDir.view(), "/bbs/MAIN/AREA");
    // Unlike the other paths, the main configuration file is kept relative to the root.
    EXPECT_EQ(p.MainCfgFile.view(), "MAIN/LUMA.CFG");
    EXPECT_EQ(p.TextFileBase.view(), "/bbs/MENUS/LUMATEXT.");
    EXPECT_EQ(p.AreaFileBase.view(), "/bbs/MAIN/AREA/AREA");
    EXPECT_EQ(p.NodeLogFile.view(), "/bbs/MAIN/USAGELOG.007");
    // No work directory: every work file lies in MAIN.
    EXPECT_EQ(p.WorkDir.view(), "/bbs/MAIN");
    EXPECT_EQ(p.SwapFile.view(), "/bbs/MAIN/LUMA$WAP.007");
    EXPECT_EQ(p.NodeStatFile.view(), "/bbs/MAIN/NODESTAT");
    EXPECT_EQ(p.NodeMsgBase.view(), "/bbs/MAIN/NODEMSG.");
    EXPECT_EQ(p.LastReadFile.view(), "/bbs/MAIN/LASTREAD.007");
    EXPECT_EQ(p.WorkTempFile.view(), "/bbs/MAIN/$$$$$$$$.007");
    // The two temporary files lie in the root itself, not in MAIN or the work directory.
    EXPECT_EQ(p.TempFile1.view(), "/bbs/$$$$$$$1.007");
    EXPECT_EQ(p.TempFile2.view(), "/bbs/$$$$$$$2.007");
}

TEST_F(SystemPathsTest, WorkDirectoryUsedOnlyWhenItExists) {
    const auto dir = std::filesystem::temp_directory_path().string();
    node::BuildPaths("/bbs", dir);
    EXPECT_EQ(node::SystemPaths.WorkDir.view(), dir);
    // NODESTAT follows the work directory, so every node using the same work directory shares one
    // status file.
    EXPECT_EQ(node::SystemPaths.NodeStatFile.str(), dir + "/NODESTAT");
    node::BuildPaths("/bbs", "/no/such/dir/here");
    EXPECT_EQ(node::SystemPaths.WorkDir.view(), "/bbs/MAIN");
}

TEST_F(SystemPathsTest, NodeNumbersAbove999ReadError) {
    EXPECT_EQ(node::NodeDigits(0), "000");
    EXPECT_EQ(node::NodeDigits(999), "999");
    // A number above 999 has no three-digit form; the text "Error!" then becomes part of each
    // node-numbered name.
    EXPECT_EQ(node::NodeDigits(1000), "Error!");
    node::NodeNumber = 1000;
    node::BuildPaths("/bbs", "");
    EXPECT_EQ(node::SystemPaths.NodeLogFile.view(), "/bbs/MAIN/USAGELOG.Error!");
}

TEST_F(SystemPathsTest, LongRootIsCutTo67) {
    const std::string root(80, 'r');
    node::BuildPaths(root, "");
    EXPECT_EQ(node::SystemPaths.SystemDir.size(), 67u);
    // MainDir is 67 characters as well, so the appended "/MAIN" is cut off along with the rest of
    // the root.
    EXPECT_EQ(node::SystemPaths.MainDir.size(), 67u);
}

}  // namespace
