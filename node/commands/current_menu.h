// The menu the caller is in: M main, R read messages, F files, B bulletins, C chat,
// $ sysop, U utilities.  The menu interpreter keeps it; the text macros show it.
#pragma once

namespace node {

extern char CurrentMenu;  // 'M' when a call enters the menus

}  // namespace node
