// The download command: the caller picks files of the current area by name, mask or
// the words typed with the command, sees the running total and the estimated time, and
// gets every picked file in one run of the protocol; a local caller gets them copied.
#pragma once
#include <cstdint>
#include <string>

#include "common/dir_records.h"

namespace node {

// The download command (file menu word 915).
void DownloadFiles();

// Where the file of an entry lies on disk: in the directory of the area named by its
// EntryDirNo (the last directory of the area when none has that number), or on the CD
// its CdNo names (DRIVES/<letter> of the board).  The file is looked for inside that
// directory only: a name or CD path that would lead out of it finds nothing.  Empty
// when the file is not there; missingText then is the text to show (648 for a CD,
// 652 otherwise).
std::string EntryDiskPath(const ::DirEntry& entry, int& missingText);

// Minutes a transfer of bytes takes at the caller's speed: bytes / (speed x 6), or
// bytes / 115200 for a caller without a speed.
std::int32_t EstimatedMinutes(std::int64_t bytes, std::uint16_t connectSpeed);

}  // namespace node
