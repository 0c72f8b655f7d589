// Searching and reading an area's message index (.MIX) and headers (.MHD) on files
// the caller has open.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/record_file.h"
#include "message_records.h"

namespace luma {

enum class IndexMatch {
    Equal,    // the first entry equal to the number
    Greater,  // the first entry greater than the number
};

// Record number of the first index entry that matches msgNo, or -1 when none does.
std::int32_t SearchIndex(std::span<const MsgIndex> index, std::int32_t msgNo, IndexMatch how);

// Reads header recNo when it exists and sets its RecNo; false leaves hdr alone.
bool ReadHeaderAt(RecordFile& mhd, std::int32_t recNo, MsgHeader& hdr);
// The same from the bytes of the whole .MHD (whole records only).
bool ReadHeaderAt(std::span<const std::byte> headers, std::int32_t recNo, MsgHeader& hdr);

}  // namespace luma
