// Taking up the node and serving callers until it is taken down.
#pragma once

namespace node {

// ZMain.TakeUpNode: runs the remaining start-up checks, serves callers until the node
// is taken down, and returns.
void TakeUpNode();

}  // namespace node
