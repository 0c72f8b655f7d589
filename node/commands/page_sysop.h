// Paging the sysop: the bells (and the board's YELL.CMD) for fifteen seconds, or a
// chat when the sysop answers at the node's keyboard; a node message to every other
// node where the sysop is on line.
#pragma once

namespace node {

// Main.YellAtSysOp.
void YellAtSysOp();

// Whether a page can reach anybody: somebody sees this node's console, the board has
// a YELL.CMD, or the sysop is on line on another node.
bool SysopCanAnswer();

}  // namespace node
