// A file area on a NodeBoard for tests of the file directories: area "FILE" owning
// its directory group, directories numbered as asked with their disk folders, empty
// .DIR/.NIX/.DIX, and a plain reading of the stored files to compare the searches and
// the maintenance against.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/dir_records.h"
#include "support/node_board.h"

namespace testsupport {

class DirGroup {
public:
    // Directories numbered dirNos, in that order, each with the folder FILES/D<no>.
    DirGroup(const NodeBoard& board, const std::vector<std::uint16_t>& dirNos);
    const AreaCfg& Area() const { return area_; }
    // MAIN/AREA/AREAFILE + ext.
    std::string File(const std::string& ext) const;
    std::string DirPath(std::uint16_t dirNo) const;

    std::vector<DirEntry> Entries() const;  // .DIR as stored
    std::vector<DirCfg> Dirs() const;       // DIRSFILE.CFG as stored
    void StoreEntries(const std::vector<DirEntry>& entries) const;  // .DIR, .NIX and .DIX
    // "" when .NIX and .DIX hold exactly the keys of the stored entries and every
    // directory's marks are those of its runs; else what is wrong.
    std::string Problems() const;

private:
    const NodeBoard& board_;
    AreaCfg area_;
};

// An entry as uploaded: name (as given), directory, upload date.
DirEntry MakeEntry(const std::string& name, std::int32_t dirNo, int year, int month, int day,
                   std::uint8_t flags = 0);

// In a node process: makes the group's area current.
void SelectGroup(const DirGroup& group);

}  // namespace testsupport
