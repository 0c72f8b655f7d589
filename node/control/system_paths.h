// The table of the board's directory and file names, built once at start by
// BuildPaths and read by every routine that opens a board file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/pstring.h"

namespace node {

#pragma pack(push, 1)
// Directory entries hold at most 67 characters, file entries at most 79.
struct SystemPathTable {
    PString<67> SystemDir;
    PString<67> MainDir;
    PString<67> MenusDir;
    PString<67> BulletsDir;
    PString<67> ScriptsDir;
    PString<67> AreaDir;
    PString<67> WorkDir;
    PString<79> MainCfgFile;
    PString<79> LocalUsrReg;
    PString<79> LocalUsrIdx;
    PString<79> NetUsrReg;
    PString<79> NetUsrIdx;
    PString<79> TextFileBase;
    PString<79> AreaFileBase;
    PString<79> NodeLogFile;
    PString<79> SwapFile;
    PString<79> NodeStatFile;
    PString<79> NodeMsgBase;
    PString<79> LastReadFile;
    PString<79> WorkTempFile;
    PString<79> TempFile1;
    PString<79> TempFile2;
};
#pragma pack(pop)

static_assert(sizeof(SystemPathTable) == 1676);
static_assert(offsetof(SystemPathTable, SystemDir) == 0);
static_assert(offsetof(SystemPathTable, MainDir) == 68);
static_assert(offsetof(SystemPathTable, MenusDir) == 136);
static_assert(offsetof(SystemPathTable, BulletsDir) == 204);
static_assert(offsetof(SystemPathTable, ScriptsDir) == 272);
static_assert(offsetof(SystemPathTable, AreaDir) == 340);
static_assert(offsetof(SystemPathTable, WorkDir) == 408);
static_assert(offsetof(SystemPathTable, MainCfgFile) == 476);
static_assert(offsetof(SystemPathTable, LocalUsrReg) == 556);
static_assert(offsetof(SystemPathTable, LocalUsrIdx) == 636);
static_assert(offsetof(SystemPathTable, NetUsrReg) == 716);
static_assert(offsetof(SystemPathTable, NetUsrIdx) == 796);
static_assert(offsetof(SystemPathTable, TextFileBase) == 876);
static_assert(offsetof(SystemPathTable, AreaFileBase) == 956);
static_assert(offsetof(SystemPathTable, NodeLogFile) == 1036);
static_assert(offsetof(SystemPathTable, SwapFile) == 1116);
static_assert(offsetof(SystemPathTable, NodeStatFile) == 1196);
static_assert(offsetof(SystemPathTable, NodeMsgBase) == 1276);
static_assert(offsetof(SystemPathTable, LastReadFile) == 1356);
static_assert(offsetof(SystemPathTable, WorkTempFile) == 1436);
static_assert(offsetof(SystemPathTable, TempFile1) == 1516);
static_assert(offsetof(SystemPathTable, TempFile2) == 1596);

// The node number as the three digits of node-numbered file names ("007");
// "Error!" for numbers above 999.
std::string NodeDigits(unsigned number);

// Fills SystemPaths for the board root systemDir and the node work directory
// workDir (empty or missing: the work files lie in MAIN).  Node-numbered names
// take the current NodeNumber.
void BuildPaths(std::string_view systemDir, std::string_view workDir);

// The node work folder for a RAM disk folder setting: the setting when it names an
// existing folder, else MAIN (of the paths built last).
std::string WorkFolderOf(std::string_view ramDiskDir);

}  // namespace node
