// Bringing a user index (LOCALUSR.IDX, NETUSR.IDX) up to its register: the keys it
// lacks are made from the register records' names, and a key that does not fit its
// record's name (a writer ended between the record and its key) is made again.  Used
// by the board check and by the library when it finds the index short or missing.
#pragma once
#include <cstdint>

#include "common/record_file.h"

namespace luma {

// Appends to the open index the keys of register records from the index's record
// count up to (not including) upTo, each the name key of the record's nice-cased name
// (every register record begins with the name).  False when a record cannot be read
// or a key cannot be written.
bool ExtendNameIndex(RecordFile& reg, std::uint16_t regRecSize, RecordFile& index, std::int32_t upTo);

// Rewrites every key of the open index, below both files' record counts, that is not
// the name key of its register record; fixed counts the keys rewritten.  False when a
// record cannot be read or a key cannot be written.
bool RepairNameIndex(RecordFile& reg, std::uint16_t regRecSize, RecordFile& index, std::int32_t& fixed);

}  // namespace luma
