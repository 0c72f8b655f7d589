// Reading and saving the board configuration (MAIN/LUMA.CFG and this node's record
// of MAIN/NODES.CFG) through the library.
#pragma once
#include <cstdint>
#include <functional>

#include "common/config_records.h"

namespace node {

// Reads the main configuration and node nodeNo's record.  Node 0 is always the local
// console node: its port is forced to 0 and its connection type to local.  A board
// whose MAIN/LUMA.CFG is missing or not 4096 bytes long is not set up: the node says
// so, writes TAKEDOWN.<n> (so that LUMA.CMD stops) and ends with exit code 1.
void LoadConfig(::MainCfg& mainCfg, ::NodeCfg& nodeCfg, std::uint16_t nodeNo);

// Saves the main configuration (its NetReqUser set to "Znet Req"; LUMA.CFG created
// when missing) and node nodeNo's record.
void SaveConfig(std::uint16_t nodeNo, ::NodeCfg& nodeCfg, ::MainCfg& mainCfg);

// Writes back one change the node itself makes to the main configuration: the change
// is made to LUMA.CFG as it lies on disk now (so that what the sysop or another node
// set since this node read it stays) and to the node's own copy mainCfg.
void ChangeMainCfg(::MainCfg& mainCfg, const std::function<void(::MainCfg&)>& change);

// Removes the last node record of NODES.CFG.
void DeleteLastNode();

}  // namespace node
