/*
 * Sets the node program's global state around a temporary board and puts it back afterwards. The
 * constructor clears MainCfg, points SystemDir at the root, builds the node's paths and creates
 * the usage log. The destructor zeroes the node number, debug flag, MainCfg and SystemPaths again.
 */
#include "support/node_board.h"

#include <cstring>
#include <filesystem>

#include "node/control/node_state.h"
#include "node/files/usage_log.h"
#include "node/support/file_routines.h"

namespace testsupport {

NodeBoard::NodeBoard(std::uint16_t nodeNumber, std::uint8_t responseTime) : root_(dir_.Path().string()) {
    std::filesystem::create_directories(dir_.Path() / "MAIN" / "AREA");
    // MainCfg is zeroed before ResponseTime is set, so no setting from an earlier board carries
    // over.
    std::memset(&node::MainCfg, 0, sizeof node::MainCfg);
    node::MainCfg.ResponseTime = responseTime;
    node::DebugMode = false;
    node::SystemDir = root_;
    node::ForgetLogDay();
    BecomeNode(nodeNumber);
    node::CreateEmpty(File("MAIN/USAGELOG.SYS"));
}

NodeBoard::~NodeBoard() {
    node::NodeNumber = 0;
    node::DebugMode = false;
    std::memset(&node::MainCfg, 0, sizeof node::MainCfg);
    std::memset(&node::SystemPaths, 0, sizeof node::SystemPaths);
}

void NodeBoard::BecomeNode(std::uint16_t n) const {
    node::NodeNumber = n;
    node::BuildPaths(root_, "");
    node::ExistsOrCreate(node::SystemPaths.NodeLogFile.str());
}

}  // namespace testsupport
