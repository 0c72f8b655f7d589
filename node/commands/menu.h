// The menu interpreter: the caller's whole session after login.  Seven menus, each
// named by a letter (M main, R read, F files, B bulletins, C chat, $ sysop, U
// utilities); their commands are fixed in the program, their words come from the
// language file, and a menu's file is only the screen shown for "?".
#pragma once
#include <string>

#include "node/commands/current_menu.h"

namespace node {

// Main.Menu.  Mode 0 runs the session of a call until it ends and returns true only
// when the caller asked at goodbye to log in again.  Mode 1 (scripts) runs the words
// already in the command line, shows no prompt, and returns false when none is left.
bool Menu(int mode);
// Set before Menu(0) for a caller who wants his new mail at once: the session then
// begins in the read menu with the first message to read.
extern bool ReadMailFirst;

// Main.CommLine: the menu prompt; the line typed becomes the command line.
void CommLine(char menu);

// The screen file of a menu: MENUS/<name>MENU.<language letter>.
std::string MenuScreen(char menu);

}  // namespace node
