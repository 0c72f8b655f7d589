/*
 * Reads and writes the net links file and each network area's export file through
 * DirectRecordFile, opening a file for each call, so any failure ends the node. A link's record
 * number is also its record number in every area's export file: WriteNetLink adds export records
 * under a new link's number, and DeleteNetLink removes that record everywhere so the later links
 * still match. The network area list is written under a per-node name and then put in place with
 * ReplaceFile.
 */
#include "node/files/net_links.h"

#include <cstring>
#include <functional>

#include "common/message_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/board_file.h"
#include "node/files/direct_record_file.h"
#include "node/global/run_time_error.h"
#include "node/files/usage_log.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/terminal/port.h"

namespace node {
namespace {

// Calls visit for every network area of AREAS.CFG, in record order.
void ForEachNetworkArea(const std::function<void(const AreaCfg&)>& visit) {
    // Without the library's reader the areas cannot be walked at all, which is a run-time error.
    if (Lib.FIOREADAREACFG == nullptr) RunTimeError(ErrFileNotFound, "the library cannot read AREAS.CFG");
    AreaCfg area{};
    for (LumaLong i = 0; Lib.FIOREADAREACFG(&area, i); ++i)
        if (area.AreaFlags & AREAFLAG_TARNNET) visit(area);
}

// The number of the area's last message header (0 for an empty area).
std::int32_t HighestMsgNo(const AreaCfg& area) {
    const std::string name = SystemPaths.AreaFileBase.str() + area.AreaCode.str() + ".MHD";
    BoardFile f;
    // Opened deny-write, so no node writes headers while the last one is read.
    if (!OpenSharedBoard(f, name, MSGHEADER_SIZE, OpenMode::ReadDenyWrite, "$OpenMhdFile: NetReset = "))
        RunTimeError(ErrFileNotFound, "cannot open " + name);
    std::int32_t high = 0;
    const std::int32_t count = BoardRecCount(f);
    if (count > 0) {
        MsgHeader last{};
        SeekBoardRec(f, count - 1);
        if (ReadBoardRec(f, last)) high = last.MsgNo;
    }
    CloseBoard(f);
    return high;
}

}  // namespace

std::string NetLinksFile() { return SystemPaths.MainDir.str() + "/NETLINKS.CFG"; }

std::string NetExportFile(const AreaCfg& area) { return SystemPaths.AreaFileBase.str() + area.AreaCode.str() + ".NET"; }

bool IsCentralSystem() {
    // A file shorter than one record means not central; otherwise the board is central only when
    // no record is a LINK_OUR_HOST link.
    if (FileLength(NetLinksFile()) < NETLINKCFG_SIZE) return false;
    DirectRecordFile f(NetLinksFile(), NETLINKCFG_SIZE);
    NetLinkCfg link{};
    for (std::int32_t k = 0; f.Read(k, link); ++k)
        if (link.LinkType == LINK_OUR_HOST) return false;
    return true;
}

std::string NetAreaListFile() { return SystemPaths.SystemDir.str() + "/ZNETAREA.LST"; }

bool WriteNetAreaList() {
    const std::string list = NetAreaListFile();
    const std::string part = SystemPaths.SystemDir.str() + "/ZNETAREA." + NodeDigits(NodeNumber);
    BoardFile f;
    // Another process holding a file of this name is waited for, a while.
    const std::uint32_t start = MsClock();
    // Retries every 10 ms until BoardMissingWaitMs have passed since the first try.
    while (!CreateBoard(f, part, AREACFG_SIZE, OpenMode::ReadWriteDenyAll)) {
        if (MsSince(start) > BoardMissingWaitMs) {
            WriteLog("$Cannot write the network area list " + part);
            return false;
        }
        Sleep(10);
    }
    bool ok = true;
    // Every area is still written after one write fails; ok stays false once it is false.
    ForEachNetworkArea([&](const AreaCfg& area) { ok = WriteBoardRec(f, area) && ok; });
    CloseBoard(f);
    // On a failed write or rename the partial file is deleted and the old list stands.
    if (ok && ReplaceFile(part, list)) return true;
    DeleteFile(part);
    return false;
}

bool ReadNetLink(NetLinkCfg& link) {
    DirectRecordFile f(NetLinksFile(), NETLINKCFG_SIZE);
    const std::uint16_t recNo = link.RecNo;
    NetLinkCfg rec{};
    if (!f.Read(recNo, rec)) return false;
    link = rec;
    link.RecNo = recNo;  // the record's place, whatever it holds
    return true;
}

void WriteNetLink(NetLinkCfg& link) {
    bool isNew = false;
    {
        DirectRecordFile f(NetLinksFile(), NETLINKCFG_SIZE);
        const std::int32_t count = f.Count();
        // Example: with 3 links, RecNo 7 becomes 3 and the record is appended; RecNo 2 overwrites
        // link 2.
        if (link.RecNo > count - 1) {
            link.RecNo = static_cast<std::uint16_t>(count);
            isNew = true;
        }
        f.Write(link.RecNo, link);
    }
    if (!isNew) return;
    // A new link is offered only the last OldMsgs messages of each network area.
    NetExport rec{};
    rec.ExportFlags = EXPORT_FLAGS_NEW_LINK;
    ForEachNetworkArea([&](const AreaCfg& area) {
        // Example: highest message 120 and OldMsgs 50 give 70 for both Confirmed and Exported;
        // highest 30 gives 0, not -20.
        const std::int32_t start = HighestMsgNo(area) - area.OldMsgs;
        rec.Confirmed = rec.Exported = start < 0 ? 0 : start;
        WriteNetExport(rec, area, link.RecNo);
    });
}

void DeleteNetLink(const NetLinkCfg& link) {
    const std::int32_t k = link.RecNo;
    {
        DirectRecordFile f(NetLinksFile(), NETLINKCFG_SIZE);
        // Each moved link's stored RecNo is set to its new place, written straight into the raw
        // bytes at the field's offset.
        f.Remove(k, [](std::span<std::byte> rec, std::int32_t newRecNo) {
            const auto n = static_cast<std::uint16_t>(newRecNo);
            std::memcpy(rec.data() + offsetof(NetLinkCfg, RecNo), &n, sizeof n);
        });
    }
    // Each area's export file loses record k the same way, so the export records move down with
    // their links.
    ForEachNetworkArea([k](const AreaCfg& area) {
        DirectRecordFile f(NetExportFile(area), NETEXPORT_SIZE);
        f.Remove(k);
    });
}

bool ReadNetExport(NetExport& rec, const AreaCfg& area, std::uint16_t linkNo) {
    DirectRecordFile f(NetExportFile(area), NETEXPORT_SIZE);
    return f.Read(linkNo, rec);
}

void WriteNetExport(const NetExport& rec, const AreaCfg& area, std::uint16_t linkNo) {
    DirectRecordFile f(NetExportFile(area), NETEXPORT_SIZE);
    f.Write(linkNo, rec);
}

}  // namespace node
