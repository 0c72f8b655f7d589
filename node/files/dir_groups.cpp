/*
 * Reads the directories of the current area's group through the library, and writes or deletes
 * them directly in the group file, held deny-all. WriteDir numbers an appended directory by
 * scanning every record for the highest number. DeleteDir closes the gap by copying each later
 * record down one place and renumbering it, then truncating the file. FindDirByNo is a linear scan
 * that reads records 0, 1, 2 and on until ReadDir fails.
 */
#include "node/files/dir_groups.h"

#include <algorithm>

#include "common/record_file.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/board_file.h"

namespace node {
namespace {

// The group file held deny-all, created when missing (then `created` is true).
bool OpenGroup(luma::RecordFile& f, bool& created) {
    const std::string name = DirGroupFile();
    // Noted before EnsureBoardFile creates the file, so the caller knows the group is new.
    created = !luma::FileExists(name);
    if (created) EnsureBoardFile(name);
    f.Assign(name, OpenMode::ReadWriteDenyAll, DIRCFG_SIZE, luma::kWaitForever);
    return f.OpenShared();
}

}  // namespace

std::string DirGroupFile() { return SystemPaths.MainDir.str() + "/DIRS" + CurrentArea.Area.FileCode.str() + ".CFG"; }

bool ReadDir(::DirCfg& dir, std::int32_t recNo) { return Lib.FIOREADDIRCFG(&dir, &CurrentArea.Area, recNo) != 0; }

bool FindDirByNo(::DirCfg& dir, std::int32_t& recNo) {
    const std::uint16_t wanted = dir.DirNo;
    ::DirCfg d;
    // The first record with the wanted number wins.
    for (std::int32_t r = 0; ReadDir(d, r); ++r)
        if (d.DirNo == wanted) {
            dir = d;
            recNo = r;
            return true;
        }
    return false;
}

void WriteDir(::DirCfg& dir, std::int32_t& recNo) {
    luma::RecordFile f;
    bool created = false;
    if (!OpenGroup(f, created)) return;
    if (created) dir.DirNo = 0;
    const std::int32_t count = f.RecCount();
    // Numbers 0, 3 and 5 give next = 6: an appended DirNo of 2 becomes 6, while a DirNo of 9 is
    // kept.
    if (recNo < 0 || recNo >= count) {
        recNo = count;
        std::int32_t next = 0;
        ::DirCfg d;
        f.SeekRec(0);
        for (std::int32_t r = 0; r < count && f.ReadRec(d); ++r) next = std::max<std::int32_t>(next, d.DirNo + 1);
        if (count > 0 && dir.DirNo < next) dir.DirNo = static_cast<std::uint16_t>(next);
    }
    // The record's RecNo always matches the position it is written at.
    dir.RecNo = recNo;
    f.SeekRec(recNo);
    f.WriteRec(dir);
    f.Close();
}

void DeleteDir(std::int32_t recNo) {
    luma::RecordFile f;
    bool created = false;
    if (recNo < 0 || !OpenGroup(f, created)) return;
    const std::int32_t count = f.RecCount();
    if (recNo < count) {
        ::DirCfg d;
        // With count 4 and recNo 1, record 2 moves to 1 and record 3 to 2, each with its RecNo
        // renumbered; a failed read stops the shifting.
        for (std::int32_t k = recNo; k + 1 < count; ++k) {
            f.SeekRec(k + 1);
            if (!f.ReadRec(d)) break;
            d.RecNo = k;
            f.SeekRec(k);
            f.WriteRec(d);
        }
        // Positioned on the last record, which the shift has now duplicated, before truncating.
        f.SeekRec(count - 1);
        f.Truncate();
    }
    f.Close();
}

}  // namespace node
