#include "node/fileareas/script_transfers.h"

#include "node/fileareas/transfer_protocols.h"

namespace node {

// A script's transfer runs as any other: the caller's protocol, the line handed over,
// the program judged by its exit code.  Received files stay in the transfer directory
// for the script to look at.
bool ScriptSendFiles(const std::string& list) { return SendFiles(list); }

bool ScriptReceiveFiles() { return ReceiveFiles(); }

}  // namespace node
