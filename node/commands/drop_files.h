// The drop files that door programs written for other boards read: DOOR.SYS (the
// 52-line GAP layout) and DORINFO1.DEF (the 13-line RBBS/QuickBBS layout), written
// into the node's work directory before a door starts.
#pragma once
#include <string>

namespace node {

// The full path of each drop file in the node's work directory.
std::string DoorSysFile();
std::string DorInfoFile();

// Writes both files for the current caller; false when one could not be written.
bool WriteDropFiles();

}  // namespace node
