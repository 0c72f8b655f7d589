#include "node/global/message_marks.h"

#include "node/control/node_state.h"

namespace node {

std::int32_t NextMark() {
    if (!Buffers.MessageMarks || MarkIndex < 1 || MarkIndex > MarkEntries) return 0;
    const std::uint16_t entry = Buffers.MessageMarks[MarkIndex - 1];
    if (entry == 0) return 0;
    ++MarkIndex;
    return MarkBase + entry - 1;
}

}  // namespace node
