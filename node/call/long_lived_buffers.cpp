/*
 * Sets up and frees the node's long-lived storage held in the global Buffers. AllocateBuffers
 * zeroes the config and path records, which are plain node state rather than slots, then fills
 * each buffer slot in turn, announcing every step with a check line. ReleaseBuffers empties the
 * slots again. Allocation stops at the first slot that cannot be had, and the slots filled before
 * it stay in place until ReleaseBuffers runs.
 */
#include "node/call/long_lived_buffers.h"

#include <cstring>
#include <memory>
#include <new>

#include "node/control/check_line.h"
#include "node/control/node_state.h"
#include "node/files/caller_history.h"
#include "node/files/current_area.h"

namespace node {

// Each slot is empty until AllocateBuffers fills it, and empty again after ReleaseBuffers.
LongLivedBuffers Buffers;
namespace {

// Zero-filled storage; false when the memory cannot be had.
template <typename T>
bool Allocate(std::unique_ptr<T[]>& slot, std::size_t count) {
    try {
        // make_unique value-initializes, so arrays of plain types come back zero-filled; only
        // bad_alloc is caught, and anything else a constructor throws goes on to the caller.
        slot = std::make_unique<T[]>(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The single-object form for the structured buffers; the object is value-initialized the same way.
template <typename T>
bool Allocate(std::unique_ptr<T>& slot) {
    try {
        slot = std::make_unique<T>();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool AllocateBuffers() {
    LongLivedBuffers& b = Buffers;
    ShowCheck("Checking: [Allocate main config memory]");
    std::memset(&MainCfg, 0, sizeof MainCfg);
    ShowCheck("Checking: [Allocate node config memory]");
    std::memset(&NodeCfg, 0, sizeof NodeCfg);
    ShowCheck("Checking: [Allocate area config memory]");
    if (!Allocate(b.DirCfgBuffer)) return false;
    ShowCheck("Checking: [Allocate protocol config memory]");
    if (!Allocate(b.ProtocolCfgBuffer, ProtocolCfgBufferSize)) return false;
    ShowCheck("Checking: [Allocate system text memory]");
    if (!Allocate(b.SystemTextMemory, SystemTextMemorySize)) return false;
    ShowCheck("Checking: [Allocate global buffer memory]");
    if (!Allocate(b.GlobalBuffer, GlobalBufferSize)) return false;
    ShowCheck("Checking: [Allocate message mark memory]");
    if (!Allocate(b.MessageMarks, MarkEntries)) return false;
    ShowCheck("Checking: [Allocate file system memory]");
    std::memset(&SystemPaths, 0, sizeof SystemPaths);
    ShowCheck("Checking: [Allocate command history memory]");
    if (!Allocate(b.CommandHistory, CommandHistorySize)) return false;
    ShowCheck("Checking: [Allocate caller history mem]");
    if (!Allocate(b.History)) return false;
    ShowCheck("Checking: [Allocate message memory]");
    if (!Allocate(b.MessageMemory)) return false;
    ShowCheck("Checking: [Allocate area memory]");
    // The current area is cleared here, not allocated, since it lives outside Buffers.
    ClearCurrentArea();
    return true;
}

void ReleaseBuffers() {
    LongLivedBuffers& b = Buffers;
    // Resetting an empty slot does nothing, so this also undoes a partial allocation.
    b.DirCfgBuffer.reset();
    b.ProtocolCfgBuffer.reset();
    b.SystemTextMemory.reset();
    b.GlobalBuffer.reset();
    b.MessageMarks.reset();
    b.CommandHistory.reset();
    b.History.reset();
    b.MessageMemory.reset();
}

}  // namespace node
