// Searching and reading an area's message index (.MIX) and headers (.MHD) on files
// the caller has open.
#pragma once
#include <cstdint>

#include "common/record_file.h"
#include "message_records.h"

namespace luma {

enum class IndexMatch {
    Equal,    // the first entry equal to the number
    Greater,  // the first entry greater than the number
};

// Record number of the first index entry that matches msgNo, or -1 when none does.
std::int32_t SearchIndex(RecordFile& mix, std::int32_t msgNo, IndexMatch how);

// Reads header recNo when it exists and sets its RecNo; false leaves hdr alone.
bool ReadHeaderAt(RecordFile& mhd, std::int32_t recNo, MsgHeader& hdr);

}  // namespace luma
