#include "node_notice.h"

#include <cstdio>
#include <string>

#include "common/node_records.h"
#include "common/record_file.h"

namespace tarncfg {
namespace {

// The node's status value from which a node is up: waiting for callers.
constexpr std::uint16_t kStatusWaiting = 2;
// How long another process may hold a node's message file before the notice gives up.
constexpr std::int32_t kOpenWaitMs = 5000;

std::string NodeDigits(unsigned n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03u", n % 1000);
    return digits;
}

}  // namespace

int TellNodesToReload(const std::filesystem::path& workDir) {
    const std::filesystem::path& main = workDir;
    luma::RecordFile status;
    status.Assign((main / "NODESTAT").string(), luma::OpenMode::ReadDenyNone, NODESTAT_SIZE, kOpenWaitMs);
    if (!status.OpenShared()) return 0;  // no node has ever run
    NodeMsg msg{};
    msg.SenderUser = -1;
    msg.NMsgKind = NMSG_MAIN_CONFIG;
    msg.NMsgText = "Main Config";
    int told = 0;
    NodeStat stat{};
    for (unsigned n = 0; n <= 255 && status.ReadRecAt(static_cast<std::int32_t>(n), stat); ++n) {
        const std::uint16_t up = stat.Status;
        if (up < kStatusWaiting) continue;
        luma::RecordFile box;
        box.Assign((main / ("NODEMSG." + NodeDigits(n))).string(), luma::OpenMode::ReadWriteDenyAll, NODEMSG_SIZE,
                   kOpenWaitMs);
        if (!box.OpenOrCreateShared()) return -1;
        msg.TargetNode = static_cast<std::uint8_t>(n);
        box.SeekEnd();
        const bool written = box.WriteRec(msg);
        box.Close();
        if (!written) return -1;
        ++told;
    }
    return told;
}

}  // namespace tarncfg
