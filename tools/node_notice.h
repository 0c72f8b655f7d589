// Tells the board's running nodes that the configuration has changed, as the node's
// own configuration editor does, so that each reads it again (a waiting node at once,
// a node in a call at its caller's next prompt).
#pragma once
#include <filesystem>

namespace tarncfg {

// Appends the "Main Config" system message to the message file of every node whose
// status shows it up (waiting for callers or in a call).  workDir is the board's work
// folder, where the node status and message files are.  The number of nodes told;
// -1 when a message file could not be written.
int TellNodesToReload(const std::filesystem::path& workDir);

}  // namespace tarncfg
