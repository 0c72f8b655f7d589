/*
 * Builds the node's path table from the board root and the work-folder setting. Board folders and
 * shared files hang off the root and MAIN; the node's swap, status, message, work-temp and
 * last-read files go to the work folder, which falls back to MAIN.
 */
#include "node/control/system_paths.h"

#include <string>

#include "node/control/node_state.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"

namespace node {

std::string NodeDigits(unsigned number) { return IntToStr(static_cast<std::int32_t>(number), 3); }

std::string WorkFolderOf(std::string_view ramDiskDir) {
    const std::string work(ramDiskDir.substr(0, 67));
    return !work.empty() && DirExists(work) ? work : SystemPaths.MainDir.str();
}

void BuildPaths(std::string_view systemDir, std::string_view workDir) {
    const std::string sys(systemDir.substr(0, 67));
    const std::string work(workDir.substr(0, 67));
    const std::string nnn = NodeDigits(NodeNumber);
    SystemPathTable& p = SystemPaths;

    p.SystemDir = sys;
    p.MainDir = sys + "/MAIN";
    const std::string main = p.MainDir.str();
    p.MenusDir = sys + "/MENUS";
    p.BulletsDir = sys + "/BULLETS";
    p.ScriptsDir = sys + "/SCRIPTS";
    p.AreaDir = main + "/AREA";
    // WorkDir is filled last; until then it holds the value of the previous build.
    p.MainCfgFile = "MAIN/LUMA.CFG";
    p.LocalUsrReg = main + "/LOCALUSR.REG";
    p.LocalUsrIdx = main + "/LOCALUSR.IDX";
    p.NetUsrReg = main + "/NETUSR.REG";
    p.NetUsrIdx = main + "/NETUSR.IDX";
    p.TextFileBase = sys + "/MENUS" + "/LUMATEXT.";
    p.AreaFileBase = main + "/AREA/AREA";
    p.NodeLogFile = main + "/USAGELOG." + nnn;

    // Called only after MainDir is set above, so a missing work folder falls back to this build's
    // MAIN and not the previous one's. With sys "/BBS", node 7 and no work folder, LastReadFile
    // becomes "/BBS/MAIN/LASTREAD.007".
    const std::string w = WorkFolderOf(work);
    p.SwapFile = w + "/LUMA$WAP." + nnn;
    p.NodeStatFile = w + "/NODESTAT";
    p.NodeMsgBase = w + "/NODEMSG.";
    p.WorkTempFile = w + "/$$$$$$$$." + nnn;
    // The two numbered temp files stay under the board root, not in the work folder.
    p.TempFile1 = sys + "/$$$$$$$1." + nnn;
    p.TempFile2 = sys + "/$$$$$$$2." + nnn;
    p.LastReadFile = w + "/LASTREAD." + nnn;
    p.WorkDir = w;
}

}  // namespace node
