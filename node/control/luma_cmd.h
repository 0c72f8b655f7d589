// LUMA.CMD, the command file that runs a node in a loop, and the control files
// through which the node tells it what to do next.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// The file through which the node hands an event to LUMA.CMD: EVENT<nnn>.BAT in the
// board root.  LUMA.CMD runs it with the shell, deletes it and takes the node up again.
std::string EventHandOverFile(std::uint16_t nodeNumber);
// TAKEDOWN.<n>, the node number without leading zeros: the node is to stay down.
std::string TakeDownFile(std::uint16_t nodeNumber);

// The text of LUMA.CMD for the board root root: a POSIX shell script.
std::string LumaCmdText(std::string_view root);

// ZMain.WriteBat: writes LUMA.CMD for the current directory into it, executable.
bool WriteBat();

}  // namespace node
