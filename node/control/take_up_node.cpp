// PLACEHOLDER: taking up a node is built as far as its start-up checks (the upgrade
// check, the configuration and the board check); the caller wait and the caller loop
// are not built yet.  Until they are, the node says so and returns, so that start-up
// ends the way a take-down does.
#include "node/control/take_up_node.h"

#include "node/control/check_line.h"
#include "node/control/check_system.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/upgrade.h"
#include "node/files/config_access.h"

namespace node {

void TakeUpNode() {
    ShowCheck("Checking: [New system version]");
    if (!UpgradeCheck()) return;
    ShowCheck("Checking: [Read configuration]");
    LoadConfig(MainCfg, NodeCfg, NodeNumber);
    BuildPaths(SystemDir, MainCfg.RamDiskDir.str());
    Lib.FIOREADAREACFG(Buffers.AreaMemory.get(), 0);
    CheckSystem();
    ClearCheck();
    StartupLine("Taking up a node is not built yet in this version: the node stops here.");
}

}  // namespace node
