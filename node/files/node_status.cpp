#include "node/files/node_status.h"

#include <algorithm>
#include <cstring>

#include "common/text_case.h"
#include "common/user_records.h"

#include "node/control/node_state.h"
#include "node/files/board_file.h"
#include "node/global/run_time_error.h"
#include "platform/process_life.h"

namespace node {
namespace {
BoardFile g_nodeStatFile;
}

namespace {

// This node's record as the node's state has it now.
NodeStat BuildStat(std::uint16_t status) {
    NodeStat rec{};
    rec.NodeNo = static_cast<std::uint8_t>(NodeNumber);
    rec.Status = status;
    rec.ComPort = NodeCfg.ComPort;
    rec.InitBaud = NodeCfg.InitBaud;
    rec.LockBaud = NodeCfg.LockBaud;
    rec.Activity = Activity;
    rec.ConnectSpeed = Link.ConnectSpeed;
    rec.ErrorCorrected = Link.ErrorCorrected;
    const ::LocalUsr& u = CurrentUser;
    rec.UserName = luma::NiceCase(u.Name.view());
    rec.Address = u.Address.view();
    rec.PostCode = u.PostCode.view();
    rec.City = u.City.view();
    rec.Downloads = u.Downloads;
    rec.DownloadKB = u.DownloadKB;
    rec.Uploads = u.Uploads;
    rec.UploadKB = u.UploadKB;
    rec.ProtocolLetter = u.ProtocolLetter;
    rec.DailyMinutes = u.DailyMinutes;
    rec.MinutesLeft = u.MinutesLeft;
    rec.TermFlags = u.TermFlags;
    rec.CallTime = LoginTime;
    rec.Available = (u.StatusFlags & USRSTAT_AVAILABLE) ? 1 : 0;
    // Who wrote it, so that the other nodes can tell a live node from the record a
    // crashed or killed one left behind.
    static const std::uint32_t pid = plat::OwnProcessId();
    static const std::uint64_t started = plat::ProcessStartTime(pid);
    rec.ProcessId = pid;
    rec.ProcessStart = started;
    return rec;
}

// A record whose node process is gone reads as a node that is down; one that names
// no process (written before records carried it) is taken as it stands.
void DownWhenProcessGone(NodeStat& rec) {
    // A node hands an event to its command file by ending: "running an event" outlives
    // the process that wrote it, and the node taken up again after the event reads it.
    if (rec.Status > StatusEvent && rec.ProcessId != 0 && !plat::ProcessLives(rec.ProcessId, rec.ProcessStart)) rec.Status = 0;
}

}  // namespace

void WriteStat(std::uint16_t status) {
    NodeStat rec = BuildStat(status);
    const std::string name = SystemPaths.NodeStatFile.str();
    BoardFile& f = g_nodeStatFile;
    if (!OpenSharedBoard(f, name, NODESTAT_SIZE, OpenMode::WriteDenyAll, "$WriteStat: NetReset = "))
        RunTimeError(ErrFileNotFound, "cannot open " + name);
    // A node with a higher number than any before fills the gap below it with
    // records that read as nodes that are down.
    rec.Status = 0;
    bool ok = true;
    for (std::int32_t count = BoardRecCount(f); ok && count < rec.NodeNo; ++count) {
        SeekBoardRec(f, count);
        ok = WriteBoardRec(f, rec);
    }
    rec.Status = status;
    SeekBoardRec(f, rec.NodeNo);
    ok = ok && WriteBoardRec(f, rec);
    CloseBoard(f);
    if (!ok) RunTimeError(ErrDiskWrite, "cannot write " + name);
}

bool ReadStat(NodeStat& rec, std::uint8_t nodeNo) {
    BoardFile& f = g_nodeStatFile;
    if (!OpenSharedBoard(f, SystemPaths.NodeStatFile.str(), NODESTAT_SIZE, OpenMode::ReadDenyWrite,
                         "$ReadStat: NetReset = "))
        return false;
    bool found = false;
    if (nodeNo < BoardRecCount(f)) {
        NodeStat r{};
        SeekBoardRec(f, nodeNo);
        std::int32_t got = 0;
        found = ReadBoardRecs(f, std::as_writable_bytes(std::span(&r, 1)), 1, got) && got == 1;
        if (found) {
            DownWhenProcessGone(r);
            rec = r;
        }
    }
    CloseBoard(f);
    return found;
}

std::vector<NodeStat> ReadAllStats() {
    BoardFile& f = g_nodeStatFile;
    std::vector<NodeStat> all;
    if (!OpenSharedBoard(f, SystemPaths.NodeStatFile.str(), NODESTAT_SIZE, OpenMode::ReadDenyWrite,
                         "$ReadStat: NetReset = "))
        return all;
    // Node numbers are bytes: records beyond 255 belong to no node.
    all.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(BoardRecCount(f), 0, 256)));
    std::int32_t got = 0;
    SeekBoardRec(f, 0);
    if (all.empty() || !ReadBoardRecs(f, std::as_writable_bytes(std::span(all)), static_cast<std::int32_t>(all.size()), got))
        got = 0;
    all.resize(static_cast<std::size_t>(std::max<std::int32_t>(got, 0)));
    CloseBoard(f);
    for (NodeStat& rec : all) DownWhenProcessGone(rec);
    return all;
}

}  // namespace node
