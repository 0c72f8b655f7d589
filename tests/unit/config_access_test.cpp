/*
 * Each check runs in a child started by StartChild, and its exit code reaches the parent through
 * WaitChild; the second check needs this because LoadConfig ends the process.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/node_board.h"

namespace {

TEST(ConfigAccess, SavedConfigReadsBackAndNodeZeroIsAlwaysLocal) {
    testsupport::NodeBoard board(0);
    const int pid = testsupport::StartChild([&] {
        testsupport::InitLibrary(board.Root());
        std::string problem;
        if (!node::BindLibrary(problem)) return 2;
        ::MainCfg mainCfg{};
        mainCfg.BoardName = "Tarn Board";
        mainCfg.NetReqUser = "Somebody";
        ::NodeCfg nodeCfg{};
        nodeCfg.ComPort = 2;
        nodeCfg.LoginType = 2;
        node::SaveConfig(0, nodeCfg, mainCfg);
        node::SaveConfig(1, nodeCfg, mainCfg);
        // SaveConfig writes back into the caller's MainCfg: the NetReqUser set above no longer
        // holds after saving.
        if (!(mainCfg.NetReqUser == "Znet Req")) return 3;

        ::MainCfg m{};
        ::NodeCfg n{};
        node::LoadConfig(m, n, 1);
        if (!(m.BoardName == "Tarn Board") || !(m.NetReqUser == "Znet Req")) return 4;
        if (n.ComPort != 2 || n.LoginType != 2) return 5;
        // Node 0 reads ComPort 0 and LoginType 1 although 2 and 2 were saved for it, as node 1's
        // readback shows.
        node::LoadConfig(m, n, 0);
        if (n.ComPort != 0 || n.LoginType != 1) return 6;
        return 0;
    });
    // The child's exit code names the check that failed.
    EXPECT_EQ(testsupport::WaitChild(pid), 0);
}

TEST(ConfigAccess, BoardWithoutConfigurationStopsTheNodeForGood) {
    testsupport::NodeBoard board(3);
    const int pid = testsupport::StartChild([&] {
        std::filesystem::current_path(board.Root());
        ::MainCfg m{};
        ::NodeCfg n{};
        // LoadConfig does not return here: the child exits with 1 and TAKEDOWN.3 is left on the
        // board, so the return of 0 is never reached.
        node::LoadConfig(m, n, 3);
        return 0;
    });
    EXPECT_EQ(testsupport::WaitChild(pid), 1);
    EXPECT_TRUE(std::filesystem::exists(board.File("TAKEDOWN.3")));
}

}  // namespace
