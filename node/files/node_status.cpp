#include "node/files/node_status.h"

#include "node/control/node_state.h"
#include "node/files/board_file.h"
#include "node/global/run_time_error.h"

namespace node {
namespace {
BoardFile g_nodeStatFile;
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
        if (found) rec = r;
    }
    CloseBoard(f);
    return found;
}

}  // namespace node
