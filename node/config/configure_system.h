// The Configure System menu: the sysop's way into the configuration editor.
#pragma once

namespace node {

// Runs the menu (the sysop's command "Config").  Leaving it saves the main
// configuration and this node's record, tells the other nodes to reload them, and
// runs the board check; a lost carrier leaves without saving.
void ConfigureSystem();

// The same menu at the console of a board just set up, before its first take-up: the
// one at the console set the board up, so no rights are asked for.
void ConfigureNewBoard();

}  // namespace node
