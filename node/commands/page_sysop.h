// Paging the sysop: the bells (and the board's YELL.CMD) for fifteen seconds, or a
// chat when the sysop answers at the node's keyboard.
#pragma once

namespace node {

// Main.YellAtSysOp.
void YellAtSysOp();

}  // namespace node
