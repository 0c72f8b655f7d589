// The file entries of the current area's directory group: AREA<FileCode>.DIR holds one
// 256-byte DirEntry per file, in upload order until the maintenance sorts it; .NIX
// holds the 2-byte name key and .DIX the 2-byte packed upload date of entry i at
// position i, so that searches read small keys in large blocks and open only the
// entries that match.
//
// Sharing: every routine opens the .DIR first and holds it while it uses an index
// (readers deny writers, writers deny everyone), so an index is never read or written
// while another node changes the entries, and two nodes adding files at once each get
// a position of their own with its keys.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/dir_records.h"
#include "common/record_types.h"

namespace node {

// The date index's number of a date: (Y - 1980) x 372 + M x 31 + D, in 16 bits.  A year
// below 100 is 2000 + Y below 80, else 1900 + Y.  Packed dates order like dates.
std::uint16_t PackDate(int day, int month, int year);
std::uint16_t PackDate(const ::LumaDateTime& date);

// The keys an entry has in the name and date indexes.
std::uint16_t EntryNameKey(const ::DirEntry& entry);
std::uint16_t EntryDateKey(const ::DirEntry& entry);

// A file name as entries keep it: upper case, with a "." (one is appended when the
// name has none, the name cut so that it still fits 16 characters).
std::string EntryFileName(std::string_view name);

// Number of entries of the group.
std::int32_t DirEntryCount();

// Entry recNo (RecNo set); false when there is no such entry.
bool ReadDirEntry(::DirEntry& entry, std::int32_t recNo);

// Looks the entry with entry.FileName up through the name index (the name is taken
// in upper case).  Found: entry becomes the stored one, with RecNo; otherwise entry is
// left as it was and the result is false.
bool FindDirEntry(::DirEntry& entry);

// Writes entry over the stored entry of the same FileName (the one at entry.RecNo
// when that one has the name, else the first found by name), and its upload date into
// the date index.  False, with nothing written, when no entry has that name.
bool UpdateDirEntry(const ::DirEntry& entry);

// Appends entry (its name made as EntryFileName makes it) with its keys; entry.RecNo
// becomes its position.
void AddDirEntry(::DirEntry& entry);

// Consistency check: gives the name and date indexes the keys of entries they lack
// (an index shorter than the .DIR); longer indexes are left as they are.
void FitDirIndexes();

// Sets the deleted bit of the entry named entry.FileName (kept until RemKilledFiles);
// false when there is none.  entry becomes the stored entry.
bool MarkDirEntryDeleted(::DirEntry& entry);

// Called for each entry found (RecNo set), entries marked deleted included: the caller
// decides whether to show them.  Return false to stop the search.
using DirEntryVisitor = std::function<bool(const ::DirEntry&)>;

// Told, after each block of entries is read and before its entries are tested, how many
// entries of how many have been read.  Return false to stop the search.
using DirScanProgress = std::function<bool(std::int32_t read, std::int32_t count)>;

// Every entry whose FileName matches the mask ("*" and "?", taken in upper case), in
// the order of the file.  Result: the number of entries visited.
std::int32_t FindDirEntriesByMask(std::string_view mask, const DirEntryVisitor& visit,
                                  const DirScanProgress& progress = {});

// Every entry uploaded on or after the packed date, found through the date index, in
// the order of the file.  Result: the number of entries visited.
std::int32_t FindNewDirEntries(std::uint16_t packedDate, const DirEntryVisitor& visit);

// The entries of one directory, found through its quick-access marks: reading starts
// at FirstMark; an entry of another directory before SecondMark moves on to
// SecondMark.  With sinceDate above 0 only entries uploaded on or after that packed
// date are read (through the date index).  Result: the number of entries visited.
std::int32_t ScanDirectory(const ::DirCfg& dir, const DirEntryVisitor& visit, std::uint16_t sinceDate = 0);

}  // namespace node
