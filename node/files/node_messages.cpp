#include "node/files/node_messages.h"

#include <vector>

#include "node/control/node_state.h"
#include "node/files/board_file.h"
#include "node/global/run_time_error.h"

namespace node {
namespace {
BoardFile g_nodeMsgFile;
}

std::string NodeMsgFile(unsigned target) { return SystemPaths.NodeMsgBase.str() + NodeDigits(target); }

void SendNMsg(NodeMsg& msg, std::uint8_t target) {
    const std::string name = NodeMsgFile(target);
    EnsureBoardFile(name);
    msg.TargetNode = target;
    msg.NMsgFlags &= static_cast<std::uint8_t>(~NMSG_READ);
    BoardFile& f = g_nodeMsgFile;
    if (!OpenSharedBoard(f, name, NODEMSG_SIZE, OpenMode::ReadWriteDenyAll, "$SendNMsg: NetReset = "))
        RunTimeError(ErrFileNotFound, "cannot open " + name);
    SeekBoardRec(f, BoardRecCount(f));
    const bool written = WriteBoardRec(f, msg);
    CloseBoard(f);
    if (!written) RunTimeError(ErrDiskWrite, "cannot write " + name);
}

bool GetNMsg(NodeMsg& msg) {
    const std::string name = NodeMsgFile(NodeNumber);
    BoardFile& f = g_nodeMsgFile;
    // A node whose message file is missing has no messages.
    if (!OpenSharedBoard(f, name, NODEMSG_SIZE, OpenMode::ReadWriteDenyAll, "$GetNMsg: NetReset = ")) return false;
    const std::int32_t count = BoardRecCount(f);
    if (count <= 0) {
        CloseBoard(f);
        return false;
    }
    std::vector<NodeMsg> all(static_cast<std::size_t>(count));
    std::int32_t got = 0;
    if (!ReadBoardRecs(f, std::as_writable_bytes(std::span(all)), count, got)) {
        CloseBoard(f);
        RunTimeError(ErrDiskRead, "cannot read " + name);
    }
    for (std::int32_t i = 0; i < got; ++i) {
        NodeMsg& m = all[static_cast<std::size_t>(i)];
        if (m.NMsgFlags & NMSG_READ) continue;
        m.NMsgFlags |= NMSG_READ;
        SeekBoardRec(f, i);
        const bool written = WriteBoardRec(f, m);
        CloseBoard(f);
        if (!written) RunTimeError(ErrDiskWrite, "cannot write " + name);
        msg = m;
        return true;
    }
    // Everything has been read: the file starts again empty, under the same open, so
    // nothing another node appends can be lost.
    SeekBoardRec(f, 0);
    TruncateBoard(f);
    CloseBoard(f);
    return false;
}

}  // namespace node
