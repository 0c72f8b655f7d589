// The drop files that door programs written for other boards read: DOOR.SYS (the
// 52-line GAP layout) and DORINFO1.DEF (the 13-line RBBS/QuickBBS layout), written
// before a door starts into a folder of the node's own, TEMP.<nnn> in the board root,
// which DOOR.CMD is told.
#pragma once
#include <string>

namespace node {

// The node's folder of drop files, and the full path of each drop file in it.
std::string DropFilesDir();
std::string DoorSysFile();
std::string DorInfoFile();

// Writes both files for the current caller; false when one could not be written.
bool WriteDropFiles();

}  // namespace node
