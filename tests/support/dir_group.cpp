/*
 * Builds a single file area "FILE" on a node board. It gives the area empty user registers and
 * writes DIRSFILE.CFG with one record per requested directory number, each with its folder.
 * StoreEntries writes the .DIR records together with the name and date keys in .NIX and .DIX, in
 * the same order. Problems checks what is stored against those keys and against each directory's
 * two marks. A fresh group passes the check, because every file it writes starts empty and every
 * mark starts at 0.
 */
#include "support/dir_group.h"

#include <filesystem>
#include <fstream>

#include "common/name_key.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/record_io.h"

namespace testsupport {

DirGroup::DirGroup(const NodeBoard& board, const std::vector<std::uint16_t>& dirNos)
    : board_(board), area_(MakeArea("Files", "FILE", "FILE", "FILE", 0x07, 0x7F, 0x7F)) {
    // The area is the only record in AREAS.CFG, so its record number is 0.
    area_.RecNo = 0;
    WriteNodeAreas(board, {area_});
    // These user registers and indexes are created or truncated to empty.
    for (const char* f : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", "MAIN/NETUSR.REG", "MAIN/NETUSR.IDX"})
        std::ofstream(board.File(f), std::ios::binary);
    std::vector<DirCfg> dirs;
    for (std::uint16_t no : dirNos) {
        DirCfg d{};
        d.DirNo = no;
        d.DirName = "Dir " + std::to_string(no);
        d.DirPath = DirPath(no);
        // With no entries, Problems expects each missing run's mark to equal the entry count,
        // which is 0, so these starting marks pass.
        d.FirstMark = d.SecondMark = 0;
        // RecNo is the record's position in DIRSFILE.CFG, which follows the order of dirNos.
        d.RecNo = static_cast<std::int32_t>(dirs.size());
        std::filesystem::create_directories(DirPath(no));
        dirs.push_back(d);
    }
    WriteRecords(board.File("MAIN/DIRSFILE.CFG"), dirs);
    // This creates .DIR, .NIX and .DIX as empty files, so that Entries and Problems find them.
    StoreEntries({});
}

std::string DirGroup::File(const std::string& ext) const { return board_.File("MAIN/AREA/AREAFILE" + ext); }
std::string DirGroup::DirPath(std::uint16_t dirNo) const { return board_.File("FILES/D" + std::to_string(dirNo)); }

std::vector<DirEntry> DirGroup::Entries() const { return ReadRecords<DirEntry>(File(".DIR")); }
std::vector<DirCfg> DirGroup::Dirs() const { return ReadRecords<DirCfg>(board_.File("MAIN/DIRSFILE.CFG")); }

// Key i of each index belongs to entry i, and both are taken from the entry through the node's own
// key functions.
void DirGroup::StoreEntries(const std::vector<DirEntry>& entries) const {
    std::vector<std::uint16_t> names, dates;
    for (const DirEntry& e : entries) {
        names.push_back(node::EntryNameKey(e));
        dates.push_back(node::EntryDateKey(e));
    }
    WriteRecords(File(".DIR"), entries);
    WriteRecords(File(".NIX"), names);
    WriteRecords(File(".DIX"), dates);
}

std::string DirGroup::Problems() const {
    const auto entries = Entries();
    const auto names = ReadRecords<std::uint16_t>(File(".NIX"));
    const auto dates = ReadRecords<std::uint16_t>(File(".DIX"));
    // The lengths are checked first, so the indexing into names and dates below stays in range.
    if (names.size() != entries.size() || dates.size() != entries.size())
        return "index lengths " + std::to_string(names.size()) + "/" + std::to_string(dates.size()) + " for " +
               std::to_string(entries.size()) + " entries";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (names[i] != node::EntryNameKey(entries[i])) return "name key " + std::to_string(i);
        if (dates[i] != node::EntryDateKey(entries[i])) return "date key " + std::to_string(i);
    }
    const auto n = static_cast<std::int32_t>(entries.size());
    for (const DirCfg& d : Dirs()) {
        std::int32_t first = -1, second = -1;
        // A run starts at an entry of directory d whose predecessor belongs to another directory.
        // For directories [1,1,2,1], directory 1 starts runs at 0 and 3, and directory 2 starts
        // only at 2.
        for (std::int32_t p = 0; p < n; ++p) {
            if (entries[static_cast<std::size_t>(p)].EntryDirNo != d.DirNo) continue;
            if (p > 0 && entries[static_cast<std::size_t>(p - 1)].EntryDirNo == d.DirNo) continue;
            if (first < 0) first = p;
            else if (second < 0) second = p;
        }
        // A missing run counts as the entry count, so in that example directory 2's second mark
        // must be 4. A third run is never checked.
        if (d.FirstMark != (first < 0 ? n : first) || d.SecondMark != (second < 0 ? n : second))
            return "marks of directory " + std::to_string(d.DirNo) + ": " + std::to_string(d.FirstMark) + "/" +
                   std::to_string(d.SecondMark);
    }
    return {};
}

DirEntry MakeEntry(const std::string& name, std::int32_t dirNo, int year, int month, int day, std::uint8_t flags) {
    DirEntry e{};
    e.FileName = name;
    e.Desc1 = "About " + name;
    e.Uploaded = LumaDateTime{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                              static_cast<std::uint8_t>(day), 12, 0};
    e.FileSize = 1000;
    e.EntryDirNo = dirNo;
    e.EntryFlags = flags;
    return e;
}

// This only sets the node's current area in the calling process, so it is meant to be called
// inside a node child.
void SelectGroup(const DirGroup& group) { node::CurrentArea.Area = group.Area(); }

}  // namespace testsupport
