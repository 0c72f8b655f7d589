#include "node/global/message_marks.h"

#include "node/files/area_scan.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"

namespace node {

std::int32_t NextMark() {
    if (!Buffers.MessageMarks || MarkIndex < 1 || MarkIndex > MarkEntries) return 0;
    const std::int32_t entry = Buffers.MessageMarks[MarkIndex - 1];
    if (entry == 0) return 0;
    ++MarkIndex;
    return MarkBase + entry - 1;
}

bool MarkMessage(std::int32_t msgNo) {
    if (!Buffers.MessageMemory) return false;
    // Only a message the caller may read is marked and becomes current; any other
    // number leaves the current message as it was.
    ::MsgHeader found{};
    if (!FindReadableMsg(msgNo, found)) return false;
    MakeCurrentMsg(found);
    if (!Buffers.MessageMarks) return true;
    const std::int32_t count = MarkCount();
    if (static_cast<std::size_t>(count) < MarkEntries)
        Buffers.MessageMarks[static_cast<std::size_t>(count)] = msgNo - MarkBase + 1;
    return true;
}

std::int32_t MarkCount() {
    if (!Buffers.MessageMarks) return 0;
    std::size_t n = 0;
    while (n < MarkEntries && Buffers.MessageMarks[n] != 0) ++n;
    return static_cast<std::int32_t>(n);
}

}  // namespace node
