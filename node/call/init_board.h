// Setting up a new board: the default configuration, areas and upload directory (the
// shipped content it gets is found by shipped_content.h).
#pragma once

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

}  // namespace node
