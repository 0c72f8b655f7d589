// The sysop's shell: at the console an interactive shell, over a remote line the
// board's REMOTE.CMD, or one command the sysop types, run on the sysop's own line.
#pragma once

namespace node {

// Sysop menu word 960.
void SysopShell();

}  // namespace node
