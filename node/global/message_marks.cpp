#include "node/global/message_marks.h"

#include "node/control/library_binding.h"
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
    ::MsgHeader& hdr = *Buffers.MessageMemory;
    hdr.MsgNo = msgNo;
    ::MsgHeader found{};
    if (msgNo <= 0 || !Lib.FIOFINDMSGNO(&found, &CurrentArea.Area, msgNo)) return false;
    hdr = found;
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
