// Opening the three files of an area's message base.
#pragma once
#include <cstdint>

#include "area_records.h"
#include "common/record_file.h"

namespace luma {

enum class MsgFile { Headers, Index, Text };

// The bytes of text one transfer moves for a header's TextLen: 0 to MSG_TEXT_MAX.
inline std::int32_t TransferLength(std::int32_t textLen) {
    return textLen < 0 ? 0 : textLen > 65535 ? 65535 : textLen;
}

// Assigns and opens the area's file with the given share mode; false when it cannot
// be opened (it does not exist).
bool OpenMsgFile(RecordFile& file, const AreaCfg& area, MsgFile which, OpenMode mode);

// The same for a writer: a message file that does not exist yet is created empty, as
// the board check creates a new area's files, unless the area is external (it has no
// message base) or its code is empty or holds a "/".
bool OpenMsgFileToWrite(RecordFile& file, const AreaCfg& area, MsgFile which, OpenMode mode);

}  // namespace luma
