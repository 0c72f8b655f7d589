// The file transfers a script starts ("@send", "@receive"), through the board's send
// and receive routines.
#pragma once
#include <string>

namespace node {

// Sends the files of list (one name, a wildcard or "@listfile") to the caller with the
// caller's protocol.  False when nothing was sent.
bool ScriptSendFiles(const std::string& list);

// Receives files from the caller into the node's transfer directory.  False when
// nothing was received.
bool ScriptReceiveFiles();

}  // namespace node
