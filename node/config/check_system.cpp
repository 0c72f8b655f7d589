#include "node/config/check_system.h"

#include <array>
#include <cstring>
#include <string>

#include "common/message_records.h"
#include "common/name_index.h"
#include "common/netlink_records.h"
#include "common/record_file.h"
#include "common/user_records.h"
#include "node/control/check_line.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/fileareas/upload.h"
#include "node/files/area_purge.h"
#include "node/files/config_access.h"
#include "node/files/board_file.h"
#include "node/files/caller_history.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_rewrite.h"
#include "node/files/net_links.h"
#include "node/files/protocols.h"
#include "node/files/usage_log.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"

namespace node {
namespace {

using luma::OpenMode;
using luma::RecordFile;

void OpenWaiting(RecordFile& f, const std::string& name, OpenMode mode, std::uint16_t recSize) {
    f.Assign(name, mode, recSize, luma::kWaitForever);
    f.OpenShared();
}

// Appends to an index the keys of the register records it lacks, and makes again a
// key that does not fit its record's name (a node ended between writing a renamed
// user's record and its key): otherwise nobody could find that user again.
void ExtendNameIndex(const std::string& reg, std::uint16_t regRecSize, const std::string& idx) {
    RecordFile r, x;
    OpenWaiting(r, reg, OpenMode::ReadDenyWrite, regRecSize);
    OpenWaiting(x, idx, OpenMode::ReadWriteDenyAll, sizeof(UsrIndex));
    if (r.IsOpen() && x.IsOpen()) {
        std::int32_t fixed = 0;
        luma::RepairNameIndex(r, regRecSize, x, fixed);
        if (fixed > 0) WriteLog("$Name keys made again in " + idx + ": " + std::to_string(fixed));
        luma::ExtendNameIndex(r, regRecSize, x, r.RecCount());
    }
    x.Close();
    r.Close();
}

// The message index gets the numbers of the headers it lacks.
void ExtendMessageIndex(const std::string& base) {
    RecordFile h, x;
    OpenWaiting(h, base + ".MHD", OpenMode::ReadDenyWrite, MSGHEADER_SIZE);
    OpenWaiting(x, base + ".MIX", OpenMode::ReadWriteDenyAll, sizeof(MsgIndex));
    if (h.IsOpen() && x.IsOpen()) {
        const std::int32_t headers = h.RecCount();
        MsgHeader hdr;
        for (std::int32_t n = x.RecCount(); n < headers; ++n) {
            h.SeekRec(n);
            if (!h.ReadRec(hdr)) break;
            const MsgIndex number = hdr.MsgNo;
            x.SeekRec(n);
            if (!x.WriteRec(number)) break;
        }
    }
    x.Close();
    h.Close();
}

// The registration file gets one record per local user: new records make the user a
// member unless members may resign; records past the last user are cut off.
void FitRegistrations(const ::AreaCfg& area, const std::string& regFile) {
    RecordFile g, u;
    OpenWaiting(g, regFile, OpenMode::ReadWriteDenyAll, sizeof(UsrAreaReg));
    OpenWaiting(u, SystemPaths.LocalUsrReg.str(), OpenMode::ReadDenyWrite, LOCALUSR_SIZE);
    if (g.IsOpen() && u.IsOpen()) {
        const std::int32_t users = u.RecCount();
        std::int32_t regs = g.RecCount();
        UsrAreaReg fresh;
        std::memset(&fresh, 0, sizeof fresh);
        if ((area.AreaFlags & AREAFLAG_MAY_RESIGN) == 0) fresh.RegFlags |= 0x01;
        for (; regs < users; ++regs) {
            g.SeekRec(regs);
            if (!g.WriteRec(fresh)) break;
        }
        if (regs > users) {
            g.SeekRec(users);
            g.Truncate();
        }
    }
    u.Close();
    g.Close();
}

// Every link of NETLINKS.CFG gets an export pointer record (zero) in the area's file.
void FitNetExports(const ::AreaCfg& area) {
    const std::string file = NetExportFile(area);
    EnsureBoardFile(file);
    RecordFile links, net;
    OpenWaiting(links, NetLinksFile(), OpenMode::ReadDenyWrite, NETLINKCFG_SIZE);
    OpenWaiting(net, file, OpenMode::ReadWriteDenyAll, NETEXPORT_SIZE);
    if (links.IsOpen() && net.IsOpen()) {
        const std::int32_t count = links.RecCount();
        const std::array<std::byte, NETEXPORT_SIZE> zero{};
        for (std::int32_t k = net.RecCount(); k < count; ++k) {
            net.SeekRec(k);
            if (!net.WriteRec(std::span<const std::byte>(zero))) break;
        }
    }
    net.Close();
    links.Close();
}

// Directories of the group whose path cannot be made are pointed at the board root,
// with the two lines for the sysop.
void CheckGroupDirs(const std::string& group, const std::string& groupFile) {
    RecordFile f;
    OpenWaiting(f, groupFile, OpenMode::ReadWriteDenyAll, DIRCFG_SIZE);
    if (!f.IsOpen()) return;
    const std::int32_t count = f.RecCount();
    for (std::int32_t k = 0; k < count; ++k) {
        DirCfg dir;
        f.SeekRec(k);
        if (!f.ReadRec(dir)) break;
        const std::string path = dir.DirPath.str();
        if (path.size() <= 3 || EnsureDir(path)) continue;
        int year, month, day, hour, minute;
        GetDate(year, month, day);
        GetTime(hour, minute);
        WriteLog("$System error (" + IntToStr(hour, 2) + ":" + IntToStr(minute, 2) + " " +
                 FormatDate(year, month, day) + ") Unable to create pyshical directory for:");
        WriteLog("$" + group + "\\" + dir.DirName.str() + " " + path + " -> " + SystemPaths.SystemDir.str());
        dir.DirPath = SystemPaths.SystemDir.str();
        f.SeekRec(k);
        f.WriteRec(dir);
    }
    f.Close();
}

void CheckUserFiles(const char* regCheck, const char* idxCheck, const char* lengthCheck, const std::string& reg,
                    const std::string& idx, std::uint16_t recSize) {
    ShowCheck(regCheck);
    EnsureBoardFile(reg);
    ShowCheck(idxCheck);
    EnsureBoardFile(idx);
    ShowCheck(lengthCheck);
    ExtendNameIndex(reg, recSize, idx);
}

void AddNetRequestUser() {
    LocalUsr user;
    std::memset(&user, 0, sizeof user);
    LumaStr name{};
    const std::string_view n = "Znet Req";
    name[0] = static_cast<unsigned char>(n.size());
    std::memcpy(name + 1, n.data(), n.size());
    LumaLong recNo = 0;
    if (Lib.FIOFINDLOCALUSR(&user, name, &recNo)) return;
    std::memset(&user, 0, sizeof user);
    user.Name = n;
    user.City = "zNet server";
    recNo = -1;
    Lib.FIOWRITELOCALUSR(&user, &recNo);
}

}  // namespace

void CheckAreaFiles(const ::AreaCfg& area) {
    if (area.AreaFlags & AREAFLAG_EXTERNAL) return;
    ::AreaCfg& current = CurrentArea.Area;
    const ::AreaCfg saved = current;
    current = area;

    const std::string code = area.AreaCode.str();
    const std::string base = SystemPaths.AreaFileBase.str() + code;
    // A purge of the area that stopped half-way is finished or undone first.
    RecoverPurgedArea(base);
    for (const char* ext : {".MHD", ".MIX", ".MTX", ".REG"}) EnsureBoardFile(base + ext);
    if (area.AreaFlags & AREAFLAG_TARNNET) FitNetExports(area);

    const std::string group = area.FileCode.str();
    if (group == code) {
        const std::string groupFile = SystemPaths.MainDir.str() + "/DIRS" + group + ".CFG";
        EnsureBoardFile(groupFile);
        // A maintenance of the directory that stopped half-way is finished or undone
        // before a missing .DIR would be created empty.
        RecoverGroupFiles();
        for (const char* ext : {".DIR", ".NIX", ".DIX"}) EnsureBoardFile(SystemPaths.AreaFileBase.str() + group + ext);
        FitDirIndexes();
        FinishHalfDoneUpload();
        CheckGroupDirs(group, groupFile);
    }
    ExtendMessageIndex(base);
    FitRegistrations(area, base + ".REG");
    current = saved;
}

void CheckSystem() {
    const SystemPathTable& p = SystemPaths;
    const std::string main = p.MainDir.str();
    const std::string nnn = NodeDigits(NodeNumber);

    ShowCheck("Checking: [System directory]");
    EnsureDir(p.SystemDir.str());
    ShowCheck("Checking: [MAIN sub-directory]");
    EnsureDir(main);
    ShowCheck("Checking: [MENUS sub-directory]");
    EnsureDir(p.MenusDir.str());
    ShowCheck("Checking: [BULLETS sub-directory]");
    EnsureDir(p.BulletsDir.str());
    ShowCheck("Checking: [SCRIPTS sub-directory]");
    EnsureDir(p.ScriptsDir.str());
    ShowCheck("Checking: [MAIN\\AREA sub-directory]");
    EnsureDir(p.AreaDir.str());
    ShowCheck("Checking: [TEMP sub-directory]");
    EnsureDir(p.SystemDir.str() + "/TEMP." + nnn);
    ShowCheck("Checking: [MAIN\\NETLINKS.CFG config file]");
    EnsureBoardFile(NetLinksFile());
    ShowCheck("Checking: [MAIN\\PROTOCOL.CFG config file]");
    EnsureBoardFile(ProtocolFile());
    CheckUserFiles("Checking: [MAIN\\LOCALUSR.REG user register file]", "Checking: [MAIN\\LOCALUSR.IDX user index file]",
                   "Checking: [MAIN\\LOCALUSR.IDX file length]", p.LocalUsrReg.str(), p.LocalUsrIdx.str(),
                   LOCALUSR_SIZE);
    CheckUserFiles("Checking: [MAIN\\NETUSR.REG net-user register file]",
                   "Checking: [MAIN\\NETUSR.IDX net-user index file]", "Checking: [MAIN\\NETUSR.IDX file length]",
                   p.NetUsrReg.str(), p.NetUsrIdx.str(), NETUSR_SIZE);
    ShowCheck("Checking: [Node log file]");
    EnsureBoardFile(p.NodeLogFile.str());
    ShowCheck("Checking: [SysOp log file]");
    EnsureBoardFile(SysopLogFile());

    ShowCheck("Checking: [Node status file]");
    // The folder this node works in: a RAM disk folder set while other nodes run is
    // not yet in use, and gets no copy of the status until it is.
    const std::string workDir = SystemPaths.WorkDir.str();
    if (workDir != main && DirExists(workDir) && !FileExists(workDir + "/NODESTAT") &&
        FileExists(main + "/NODESTAT"))
        CopyFile(main + "/NODESTAT", workDir + "/NODESTAT");
    EnsureBoardFile(p.NodeStatFile.str());
    ShowCheck("Checking: [Node message file]");
    EnsureBoardFile(p.NodeMsgBase.str() + nnn);
    ShowCheck("Checking: [Last users history file]");
    CreateHistory(*Buffers.History, main + "/PREUSERS.LST");
    NodeStat newest;
    FirstCaller(*Buffers.History, newest);

    ::AreaCfg area;
    for (LumaLong k = 0; Lib.FIOREADAREACFG(&area, k); ++k) {
        ShowCheck("Checking: [Area files belonging to " + area.Name.str() + "]");
        CheckAreaFiles(area);
    }
    ShowCheck("Checking: [Znet Req user]");
    AddNetRequestUser();
}

}  // namespace node
