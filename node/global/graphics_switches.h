// Switches of the caller's ANSI graphics for the kind of output that follows.
#pragma once

namespace node {

// ZGlobal.GlobalGraph: ANSI as the caller's terminal setting says, and IBM
// characters or their ASCII substitutes.
void GlobalGraph();
// ZGlobal.MenusGraph, ZGlobal.MsgGraph, ZGlobal.BulletGraph: for a caller with ANSI
// graphics, ANSI as his setting for menus, messages or bulletins says.
void MenusGraph();
void MsgGraph();
void BulletGraph();

}  // namespace node
