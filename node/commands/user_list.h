// The user list of its three kinds: the board's own users, the network's users and
// the last callers.
#pragma once

namespace node {

// Main.ListUsers: the kind from the next word of the command line (asked for when
// there is none), then the list.
void ListUsers();

}  // namespace node
