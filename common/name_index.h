// Bringing a user index (LOCALUSR.IDX, NETUSR.IDX) up to its register: the keys it
// lacks are made from the register records' names.  Used by the board check and by
// the library when it finds the index short or missing.
#pragma once
#include <cstdint>

#include "common/record_file.h"

namespace luma {

// Appends to the open index the keys of register records from the index's record
// count up to (not including) upTo, each the name key of the record's nice-cased name
// (every register record begins with the name).  False when a record cannot be read
// or a key cannot be written.
bool ExtendNameIndex(RecordFile& reg, std::uint16_t regRecSize, RecordFile& index, std::int32_t upTo);

}  // namespace luma
