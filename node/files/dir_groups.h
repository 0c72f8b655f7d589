// The directories of the current area's group (MAIN/DIRS<FileCode>.CFG): read, found
// by number, written and deleted.  Directory numbers stay with their directories and
// are what file entries name.
#pragma once
#include <cstdint>
#include <string>

#include "common/dir_records.h"

namespace node {

// The group file of the current area.
std::string DirGroupFile();

// Directory recNo of the group; false when there is none.
bool ReadDir(::DirCfg& dir, std::int32_t recNo);
// The directory numbered dir.DirNo, with its record number; false after reading the
// whole group when no directory has that number.
bool FindDirByNo(::DirCfg& dir, std::int32_t& recNo);
// Writes directory recNo; recNo at or past the end appends a new directory, which gets
// the number one above the highest of the group (0 in a new group file) unless its
// number is already above that.  recNo becomes the record written.
void WriteDir(::DirCfg& dir, std::int32_t& recNo);
// Removes directory recNo, moving the following directories down one place.
void DeleteDir(std::int32_t recNo);

}  // namespace node
