/*
 * Opens the current area's header file, reads its first or last record, closes the file again and
 * gives that header's message number.
 */
#include "node/global/message_numbers.h"

#include "common/message_records.h"
#include "node/files/area_files.h"
#include "node/global/trace.h"

namespace node {

namespace {

// The number of the header at record first ? 0 : the last one.
std::int32_t EndMessage(bool first) {
    OpenMhdFile(OpenMode::ReadDenyWrite);
    std::int32_t msgNo = 0;
    const std::int32_t count = BoardRecCount(MhdFile());
    if (count > 0) {
        ::MsgHeader work{};
        SeekBoardRec(MhdFile(), first ? 0 : count - 1);
        // A failed read leaves 0, the same answer as an empty area.
        if (ReadBoardRec(MhdFile(), work)) msgNo = work.MsgNo;
    }
    CloseMhdFile();
    return msgNo;
}

}  // namespace

std::int32_t FirstMessage() {
    Trace("ZGlobal.FirstMessage");
    return EndMessage(true);
}

std::int32_t LastMessage() {
    Trace("ZGlobal.LastMessage");
    return EndMessage(false);
}

}  // namespace node
