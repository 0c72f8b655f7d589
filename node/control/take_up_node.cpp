// PLACEHOLDER: taking up a node (the upgrade and board checks, the caller wait and the
// caller loop) is not built yet.  Until it is, the node says so and returns, so that
// start-up ends the way a take-down does.
#include "node/control/take_up_node.h"

#include "node/control/check_line.h"

namespace node {

void TakeUpNode() {
    StartupLine("Taking up a node is not built yet in this version: the node stops here.");
}

}  // namespace node
