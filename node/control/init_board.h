// Setting up a new board: the default configuration, areas and upload directory, and
// the board's shipped content (language file, menu screens, scripts, bulletins).
#pragma once
#include <string>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/dir_records.h"

namespace node {

// The records a new board starts with.
::MainCfg DefaultMainCfg();
::NodeCfg DefaultNodeCfg(int nodeNo);  // node 0 (local console) or 1 (modem)
::AreaCfg DefaultAreaCfg(int recNo);   // the four fixed areas, records 0 to 3
::DirCfg DefaultDirCfg();              // the Uploads directory of the group of MAIN

// ZMain.InitBoard: writes MAIN/LUMA.CFG, nodes 0 and 1 of MAIN/NODES.CFG, the four
// areas of MAIN/AREAS.CFG and the group MAIN/DIRSMAIN.CFG.
void InitBoard();

// Where the board's shipped content lies: "board" beside the program's real file, or
// in the folder above it (a build folder inside the source tree); empty when neither.
std::string ShippedContentDir();

// Copies every file under from into the board root into, creating folders; a file
// the board already has is left as it is.  Returns the number of files copied.
int CopyShippedContent(const std::string& from, const std::string& into);

}  // namespace node
