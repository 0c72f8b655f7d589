/*
 * Keeps a queue of messages for each node in a record file named after that node. SendNMsg appends
 * to the target's file, GetNMsg takes the oldest unread record and marks it read where it lies,
 * and DropNMsgs takes every unread record and empties the file. Each call opens the file
 * exclusively (ReadWriteDenyAll) through the one handle g_nodeMsgFile, loads it with ReadAll and
 * closes it before it returns, so each call does its counting, reading and writing under one open.
 * Read records stay in the file until GetNMsg finds none unread and truncates it.
 */
#include "node/files/node_messages.h"

#include <vector>

#include "node/control/node_state.h"
#include "node/files/board_file.h"
#include "node/global/run_time_error.h"

namespace node {
namespace {
// The one handle all three operations share; each call opens it and closes it on every path that
// returns.
BoardFile g_nodeMsgFile;

// Reads the whole open message file.
std::vector<NodeMsg> ReadAll(BoardFile& f, const std::string& name) {
    // The file must already be open. ReadAll seeks to record 0 itself, so the caller's position
    // does not matter, and a count of zero or less gives an empty vector without any read.
    const std::int32_t count = BoardRecCount(f);
    if (count <= 0) return {};
    std::vector<NodeMsg> all(static_cast<std::size_t>(count));
    std::int32_t got = 0;
    SeekBoardRec(f, 0);
    if (!ReadBoardRecs(f, std::as_writable_bytes(std::span(all)), count, got)) {
        CloseBoard(f);
        RunTimeError(ErrDiskRead, "cannot read " + name);
    }
    // Shrinks the vector to the records actually read, so a short read drops the tail instead of
    // returning zero-filled entries.
    all.resize(static_cast<std::size_t>(got));
    return all;
}

}  // namespace

std::string NodeMsgFile(unsigned target) { return SystemPaths.NodeMsgBase.str() + NodeDigits(target); }

bool SendNMsg(NodeMsg& msg, std::uint8_t target) {
    const std::string name = NodeMsgFile(target);
    // Creates the target's file when it is missing, so the open below can find it.
    EnsureBoardFile(name);
    msg.TargetNode = target;
    // msg is taken by reference, so the caller's copy also ends up addressed to target and marked
    // unread.
    msg.NMsgFlags &= static_cast<std::uint8_t>(~NMSG_READ);
    BoardFile& f = g_nodeMsgFile;
    if (!OpenSharedBoard(f, name, NODEMSG_SIZE, OpenMode::ReadWriteDenyAll, "$SendNMsg: NetReset = "))
        RunTimeError(ErrFileNotFound, "cannot open " + name);
    // Orders to read the configuration again are never counted and never refused.
    if (msg.NMsgKind != NMSG_MAIN_CONFIG) {
        std::int32_t queued = 0;
        for (const NodeMsg& m : ReadAll(f, name))
            if (!(m.NMsgFlags & NMSG_READ) && m.SenderNode == msg.SenderNode && m.NMsgKind != NMSG_MAIN_CONFIG)
                ++queued;
        // With MaxQueuedPerSender at 100, a sender that already has 100 unread messages waiting
        // here is refused. Messages already read do not count towards the limit.
        if (queued >= MaxQueuedPerSender) {
            CloseBoard(f);
            return false;
        }
    }
    // Seeks to the current record count so the message is appended after the last record.
    SeekBoardRec(f, BoardRecCount(f));
    const bool written = WriteBoardRec(f, msg);
    CloseBoard(f);
    if (!written) RunTimeError(ErrDiskWrite, "cannot write " + name);
    return true;
}

bool GetNMsg(NodeMsg& msg) {
    const std::string name = NodeMsgFile(NodeNumber);
    BoardFile& f = g_nodeMsgFile;
    // A node whose message file is missing has no messages.
    if (!OpenSharedBoard(f, name, NODEMSG_SIZE, OpenMode::ReadWriteDenyAll, "$GetNMsg: NetReset = ")) return false;
    std::vector<NodeMsg> all = ReadAll(f, name);
    if (all.empty()) {
        CloseBoard(f);
        return false;
    }
    const auto got = static_cast<std::int32_t>(all.size());
    // Scans the records oldest first. The first unread one is flagged, written back at its own
    // index i, and the file is closed before the message is copied out.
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

void DropNMsgs(const std::function<void(const NodeMsg&)>& seen) {
    const std::string name = NodeMsgFile(NodeNumber);
    BoardFile& f = g_nodeMsgFile;
    // A missing or unopenable file returns without calling seen.
    if (!OpenSharedBoard(f, name, NODEMSG_SIZE, OpenMode::ReadWriteDenyAll, "$GetNMsg: NetReset = ")) return;
    const std::vector<NodeMsg> all = ReadAll(f, name);
    // The file is emptied and closed before any callback runs, so seen never runs while the file
    // is held. Messages sent meanwhile go into the new, empty file.
    SeekBoardRec(f, 0);
    TruncateBoard(f);
    CloseBoard(f);
    for (const NodeMsg& m : all)
        if (!(m.NMsgFlags & NMSG_READ)) seen(m);
}

}  // namespace node
