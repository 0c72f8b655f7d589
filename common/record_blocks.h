// Reading and writing runs of records as arrays of their structs.
#pragma once
#include <cstdint>
#include <span>
#include <type_traits>

#include "common/record_file.h"

namespace luma {

// Reads up to count records into recs (which holds at least count); count becomes the
// number read.
template <class T>
    requires std::is_trivially_copyable_v<T>
bool ReadBlock(RecordFile& f, T* recs, std::int32_t& count) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    return f.ReadRecs(std::as_writable_bytes(std::span(recs, n)), count);
}

// Writes count records from recs; count becomes the number written.
template <class T>
    requires std::is_trivially_copyable_v<T>
bool WriteBlock(RecordFile& f, const T* recs, std::int32_t& count) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    return f.WriteRecs(std::as_bytes(std::span(recs, n)), count);
}

}  // namespace luma
