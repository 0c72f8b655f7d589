// The work folder that all running nodes of a board share: node status, node
// messages and the listening socket of a network line live there.  A RAM disk folder
// set while nodes run is taken only when a node comes up with no other node running;
// until then a node that comes up joins the running ones in their folder.
#pragma once

namespace node {

// At take-up: builds the paths with the folder this node is to use, and notes it as
// the board's folder in use.
void TakeUpWorkFolder();

}  // namespace node
