/*
 * Loads and saves MainCfg and a node's NodeCfg through the library, as board_config does, but with
 * LUMA.CFG in MainDir. Each library export is checked first, and a missing one ends in a run-time
 * error. ChangeMainCfg applies one change to both the stored and the node's copy, and
 * DeleteLastNode calls the library's node deletion.
 */
#include "node/files/config_access.h"

#include <cstdlib>

#include "node/control/check_line.h"
#include "node/control/library_binding.h"
#include "node/control/luma_cmd.h"
#include "node/control/node_state.h"
#include "node/global/run_time_error.h"
#include "node/support/file_routines.h"

namespace node {
namespace {

// The library exports this needs; a library without them cannot run a board.
void Require(const void* fn, const char* name) {
    if (fn == nullptr) RunTimeError(ErrFileNotFound, std::string("the library lacks ") + name);
}

}  // namespace

void LoadConfig(::MainCfg& mainCfg, ::NodeCfg& nodeCfg, std::uint16_t nodeNo) {
    if (FileLength(SystemPaths.MainDir.str() + "/LUMA.CFG") != MAINCFG_SIZE) {
        ClearCheck();
        StartupLine("");
        StartupLine("Error: System not inited, run SETUP.CMD");
        // Creates this node's take-down file empty before exiting.
        CreateEmpty(TakeDownFile(NodeNumber));
        std::exit(1);
    }
    Require(reinterpret_cast<const void*>(Lib.FIOREADMAINCFG), "FIOREADMAINCFG");
    Require(reinterpret_cast<const void*>(Lib.FIOREADNODECFG), "FIOREADNODECFG");
    Lib.FIOREADMAINCFG(&mainCfg);
    Lib.FIOREADNODECFG(&nodeCfg, nodeNo);
    if (nodeNo == 0) {
        nodeCfg.ComPort = 0;
        nodeCfg.LoginType = 1;
    }
}

void SaveConfig(std::uint16_t nodeNo, ::NodeCfg& nodeCfg, ::MainCfg& mainCfg) {
    Require(reinterpret_cast<const void*>(Lib.FIOWRITEMAINCFG), "FIOWRITEMAINCFG");
    Require(reinterpret_cast<const void*>(Lib.FIOWRITENODECFG), "FIOWRITENODECFG");
    mainCfg.NetReqUser = "Znet Req";
    ExistsOrCreate(SystemPaths.MainDir.str() + "/LUMA.CFG");
    Lib.FIOWRITEMAINCFG(&mainCfg);
    LumaLong recNo = nodeNo;
    Lib.FIOWRITENODECFG(&nodeCfg, &recNo);
}

void ChangeMainCfg(::MainCfg& mainCfg, const std::function<void(::MainCfg&)>& change) {
    Require(reinterpret_cast<const void*>(Lib.FIOREADMAINCFG), "FIOREADMAINCFG");
    Require(reinterpret_cast<const void*>(Lib.FIOWRITEMAINCFG), "FIOWRITEMAINCFG");
    // A board without a readable LUMA.CFG (one being set up now) starts from the
    // node's copy.
    ::MainCfg stored{};
    // A stored file that is the wrong length or cannot be read is replaced by the node's copy, so
    // the change is applied to that.
    if (FileLength(SystemPaths.MainDir.str() + "/LUMA.CFG") != MAINCFG_SIZE || !Lib.FIOREADMAINCFG(&stored))
        stored = mainCfg;
    change(stored);
    change(mainCfg);
    // Set after the change on both copies, so the change cannot alter it.
    stored.NetReqUser = "Znet Req";
    mainCfg.NetReqUser = "Znet Req";
    ExistsOrCreate(SystemPaths.MainDir.str() + "/LUMA.CFG");
    // Only MainCfg is written; no NodeCfg is touched.
    Lib.FIOWRITEMAINCFG(&stored);
}

void DeleteLastNode() {
    Require(reinterpret_cast<const void*>(Lib.FIODELNODECFG), "FIODELNODECFG");
    Lib.FIODELNODECFG();
}

}  // namespace node
