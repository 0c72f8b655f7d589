/*
 * Builds the records a new board starts with and writes them out. Each Default function starts
 * from a zero-filled record and sets only the fields that differ from zero. InitBoard first sets
 * the MainCfg and NodeCfg globals and saves them as node 0. It then writes area 0 and the Uploads
 * directory, then node 1 and area 1, then areas 2 and 3. When it returns, NodeCfg holds node 1's
 * defaults, not node 0's.
 */
#include "node/call/init_board.h"

#include <cstring>

#include "node/control/check_line.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "node/support/file_routines.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"
#include "platform/ssh_bridge.h"

namespace node {
namespace {

// Rights bits of the areas' access tables: R W U D O A S.
constexpr std::uint8_t RightR = 0x01, RightW = 0x02, RightU = 0x04, RightD = 0x08, RightO = 0x10,
                       RightS = 0x40;

// memset clears padding and every field the defaults leave out; it suits only plain records.
template <class T>
T Zeroed() {
    T rec;
    std::memset(&rec, 0, sizeof rec);
    return rec;
}

// One row per fixed area. Rights go to every access level but the last; SysopRights goes to the
// last level.
struct FixedArea {
    const char* Name;
    const char* Code;
    const char* BullCode;
    std::uint16_t OldMsgs;
    std::uint8_t Flags;
    std::uint8_t Rights;       // levels 0 to 14
    std::uint8_t SysopRights;  // level 15
};

// Record 0 is the area a caller without mail starts in: the Main Board, whose
// bulletins welcome him, comes first; the network's areas follow.
constexpr FixedArea FixedAreas[4] = {
    {"Main Board", "MAIN", "MAIN", 100, 0x07, RightR | RightW | RightU | RightD | RightO,
     RightR | RightW | RightU | RightD | RightO | RightS},
    {"Info from TarnNet", "0INF", "0INF", 10, 0x15, RightR, RightR | RightW | RightS},
    {"Mail Box (Local & TarnNet)", "0MAI", "0INF", 0, 0x19, RightR | RightW, RightR | RightW | RightS},
    {"Luma Support", "0SUP", "0SUP", 25, 0x17, RightR | RightW, RightR | RightW | RightS},
};

// The record number is passed by address because the library takes a pointer; the local copy is
// dropped afterwards.
void WriteArea(::AreaCfg& area, LumaLong recNo) { Lib.FIOWRITEAREACFG(&area, &recNo); }

}  // namespace

::MainCfg DefaultMainCfg() {
    auto m = Zeroed<::MainCfg>();
    m.Version = VersionId;
    m.BoardName = "Test Board";
    m.SysOpName = "Sysop Sysop";
    m.SystemPassword = "CHANGEME";
    m.DescFileName = "DESCRIPT.ION";
    m.Location = "Somewhere";
    m.ResponseTime = 10;
    m.NewUserTime = 60;
    m.NewUserLevel = 1;
    m.SystemFlags = SYSFLAG_NEW_USERS;
    // Login appends the node digits to this path, giving one scratch name per node.
    m.ScratchPath = SystemPaths.MainDir.str() + "/SCRATCH.";
    m.UnzipPath = "UNZIP.EXE";
    m.ZipPath = "ZIP.EXE";
    m.ArcPath = "PKARC.EXE";
    m.UnarcPath = "PKXARC.EXE";
    m.LhaPath = "LHA.EXE";
    m.ArjPath = "ARJ.EXE";
    m.PhoneNumber = "## ### ###";
    m.InactivityTime = 180;
    m.IdentifyWait = 15;
    return m;
}

::NodeCfg DefaultNodeCfg(int nodeNo) {
    auto n = Zeroed<::NodeCfg>();
    n.SysOpAvailable = 1;
    // Node 0 is the local console: no port and login type 1. Connect waits for identification only
    // with login type 2 or 3 and a nonzero connect speed.
    if (nodeNo == 0) {
        n.ComPort = 0;
        n.LoginType = 1;
        n.InactivityCheck = 0;
    } else {
        n.ComPort = 1;
        n.InitBaud = 9600;
        n.LockBaud = 1;
        n.LoginType = 2;
        n.ModemInit = "ATZ";
        n.ModemAnswer = "ATA";
        n.ModemOnHook = "ATH0";
        n.ModemOffHook = "ATH1";
        n.InactivityCheck = 1;
        n.RingsBeforeAnswer = 0;
    }
    return n;
}

::AreaCfg DefaultAreaCfg(int recNo) {
    // recNo is not checked, so it must be 0 to 3.
    const FixedArea& f = FixedAreas[recNo];
    auto a = Zeroed<::AreaCfg>();
    a.Name = f.Name;
    a.AreaCode = f.Code;
    a.FileCode = "MAIN";
    a.DoorCode = "MAIN";
    a.BullCode = f.BullCode;
    a.OldMsgs = f.OldMsgs;
    a.AreaFlags = f.Flags;
    // For the Main Board, levels 0 to 14 get 0x1F (R W U D O). Level 15 gets 0x5F, which adds S.
    for (int level = 0; level < AREA_ACCESS_LEVELS - 1; ++level) a.AccessRights[level] = f.Rights;
    a.AccessRights[AREA_ACCESS_LEVELS - 1] = f.SysopRights;
    return a;
}

::DirCfg DefaultDirCfg() {
    auto d = Zeroed<::DirCfg>();
    d.DirNo = 1;
    d.DirName = "Uploads";
    d.DirPath = SystemPaths.SystemDir.str() + "/UPLOADS";
    d.DirFlags = DIRFLAG_SHOW_UPLOADER | DIRFLAG_UPLOADS;
    return d;
}

void InitBoard() {
    StartupLine("");
    StartupLine("Preparing your LUMA filestructures and configuration for system setup");
    SetComFlag(AnsiOn, true);
    LineCount = 1;
    ScreenLength = 25;
    EnsureDir(SystemPaths.MainDir.str());

    MainCfg = DefaultMainCfg();
    NodeCfg = DefaultNodeCfg(0);
    auto area = DefaultAreaCfg(0);
    auto dir = DefaultDirCfg();
    SaveConfig(0, NodeCfg, MainCfg);
    // The key SSH callers know the board by.
    if (std::string keyError; !plat::EnsureSshHostKey(SshHostKeyFile(), keyError)) StartupLine(keyError);
    WriteArea(area, 0);
    LumaLong dirRec = 0;
    // The Uploads directory is written under area 0's record, whose file code is MAIN.
    Lib.FIOWRITEDIRCFG(&dir, &area, &dirRec);

    NodeCfg = DefaultNodeCfg(1);
    area = DefaultAreaCfg(1);
    SaveConfig(1, NodeCfg, MainCfg);
    WriteArea(area, 1);

    area = DefaultAreaCfg(2);
    WriteArea(area, 2);
    area = DefaultAreaCfg(3);
    WriteArea(area, 3);
}

}  // namespace node
