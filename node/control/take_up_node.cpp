// PLACEHOLDER: taking up a node is built as far as the upgrade check; the rest of the
// start-up checks, the caller wait and the caller loop are not built yet.  Until they
// are, the node says so and returns, so that start-up ends the way a take-down does.
#include "node/control/take_up_node.h"

#include "node/control/check_line.h"
#include "node/control/upgrade.h"

namespace node {

void TakeUpNode() {
    ShowCheck("Checking: [New system version]");
    if (!UpgradeCheck()) return;
    ClearCheck();
    StartupLine("Taking up a node is not built yet in this version: the node stops here.");
}

}  // namespace node
