// The Configure System menu: the sysop's way into the configuration editor.
#pragma once

namespace node {

// Runs the menu (the sysop's command "Config").  Leaving it saves the main
// configuration and this node's record, tells the other nodes to reload them, and
// runs the board check; a lost carrier leaves without saving.
void ConfigureSystem();

}  // namespace node
