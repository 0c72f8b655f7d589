/*
 * Reads and writes MainCfg and one node's NodeCfg through the library. A main config file whose
 * length is not MAINCFG_SIZE stops the process with exit code 1.
 */
#include "node/files/board_config.h"

#include <cstdlib>

#include "node/control/check_line.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/support/file_routines.h"

namespace node {

void LoadConfig(::MainCfg& mainCfg, ::NodeCfg& nodeCfg, std::uint16_t nodeNo) {
    if (FileLength(SystemPaths.MainCfgFile.str()) != MAINCFG_SIZE) {
        ClearCheck();
        StartupLine("");
        StartupLine("Error: System not inited, run SETUP.CMD");
        std::exit(1);
    }
    Lib.FIOREADMAINCFG(&mainCfg);
    Lib.FIOREADNODECFG(&nodeCfg, nodeNo);
    // Node 0 gets ComPort 0 and LoginType 1 whatever its stored record says, in memory only.
    if (nodeNo == 0) {
        nodeCfg.ComPort = 0;
        nodeCfg.LoginType = 1;
    }
}

void SaveConfig(std::uint16_t nodeNo, ::NodeCfg& nodeCfg, ::MainCfg& mainCfg) {
    mainCfg.NetReqUser = NetRequestUserName;
    ExistsOrCreate(SystemPaths.MainCfgFile.str());
    Lib.FIOWRITEMAINCFG(&mainCfg);
    LumaLong recNo = nodeNo;
    Lib.FIOWRITENODECFG(&nodeCfg, &recNo);
}

}  // namespace node
