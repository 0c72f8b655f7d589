// The board configuration as the node reads and writes it through the library:
// MainCfg (MAIN/LUMA.CFG) and one node's NodeCfg (MAIN/NODES.CFG).
#pragma once
#include <cstdint>

#include "common/config_records.h"

namespace node {

// The name of the local user who authors requests arriving through TarnNet.
inline constexpr const char* NetRequestUserName = "Znet Req";

// Reads MainCfg and node nodeNo's NodeCfg.  A MAIN/LUMA.CFG that is missing or not
// exactly one record long ends the process ("Error: System not inited, run
// SETUP.CMD", exit code 1).  Node 0 is always the local console node.
void LoadConfig(::MainCfg& mainCfg, ::NodeCfg& nodeCfg, std::uint16_t nodeNo);

// Writes MainCfg (NetReqUser set first; LUMA.CFG created when missing) and nodeCfg as
// node nodeNo's record (appended when that node has no record yet).
void SaveConfig(std::uint16_t nodeNo, ::NodeCfg& nodeCfg, ::MainCfg& mainCfg);

}  // namespace node
