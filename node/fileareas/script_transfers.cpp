#include "node/fileareas/script_transfers.h"

#include "node/files/usage_log.h"

namespace node {

// This node has no send and receive routines yet: the caller gets no transfer, and the
// sysop log says why.
bool ScriptSendFiles(const std::string& list) {
    WriteLog("$Err: Script transfer not available on this node, nothing sent: " + list);
    return false;
}

bool ScriptReceiveFiles() {
    WriteLog("$Err: Script transfer not available on this node, nothing received");
    return false;
}

}  // namespace node
