// The two-line entry of the file lists, also shown by downloads and uploads.  Forms 1
// to 5 use texts 633/634, forms 11 to 15 texts 641/642, forms 21 to 25 texts 643/644:
//   1  shows line 1 (name, estimated time, first description line)
//   2  shows line 2 (upload date, size, download count, second description line)
//   3  shows line 1 and, unless the caller stopped the output, line 2
//   4  gives line 1 with the deleted marker in the time column, no description
//   5  gives line 2 without description
#pragma once
#include <cstdint>
#include <string>

#include "common/dir_records.h"

namespace node {

// The time column: size x 10 / speed seconds, as seconds, minutes or hours with the
// unit's first letter, three wide; text 638 (cut to 4) for a local caller (speed 0 or 1).
std::string TransferTimeColumn(std::int32_t size, std::uint16_t speed);
// The size column: bytes below 1024, kilobytes below 1000 with "K", else megabytes
// with "M"; four wide.
std::string SizeColumn(std::int32_t size);

// The line of form 1, 2, 4 or 5 (and their 1x and 2x variants) as text.
std::string ListLineText(const ::DirEntry& entry, int form);
// Shows the entry in form 1, 2 or 3 (or their variants).
void FormatListLine(const ::DirEntry& entry, int form);

}  // namespace node
