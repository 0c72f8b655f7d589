/*
 * Keeps the caller's last-read numbers of all areas in a file of 4-byte records, record i for area
 * record i, through one file handle that the three functions share. SaveLastRead writes the file
 * from the registrations, RaiseSavedLastRead may raise one record meanwhile, and RestoreLastRead
 * writes the numbers back and deletes the file.
 */
#include "node/files/last_read.h"

#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_files.h"
#include "node/files/board_file.h"
#include "node/files/current_area.h"
#include "node/global/run_time_error.h"
#include "node/support/file_routines.h"

namespace node {
namespace {

BoardFile g_lastRead;

constexpr std::uint16_t LastReadSize = 4;

}  // namespace

void SaveLastRead() {
    SaveAreaReg();  // the current area's number as the caller left it
    const std::string name = SystemPaths.LastReadFile.str();
    if (!CreateBoard(g_lastRead, name, LastReadSize, OpenMode::ReadWriteDenyAll))
        RunTimeError(ErrAccessDenied, "cannot create " + name);
    ::AreaCfg area{};
    bool written = true;
    // Stops at the first area record that cannot be read or at the first failed write; the failure
    // is raised only after the file is closed.
    for (std::int32_t i = 0; written && ReadArea(area, i); ++i) {
        ::UsrAreaReg reg{};
        Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
        written = WriteBoardRec(g_lastRead, reg.LastRead);
    }
    CloseBoard(g_lastRead);
    if (!written) RunTimeError(ErrDiskWrite, "cannot write " + name);
}

void RestoreLastRead() {
    const std::string name = SystemPaths.LastReadFile.str();
    if (!FileExists(name)) return;
    const std::int32_t kept = CurrentArea.Area.RecNo;
    const bool wasOpen = CurrentArea.RegUser >= 0;
    if (!OpenBoard(g_lastRead, name, LastReadSize, OpenMode::ReadDenyAll))
        RunTimeError(ErrAccessDenied, "cannot open " + name);
    std::int32_t lastRead = 0, got = 0;
    // Walks records and areas together and stops at whichever ends first, so only the areas that
    // both have get a number back.
    for (std::int32_t i = 0;
         ReadBoardRecs(g_lastRead, std::as_writable_bytes(std::span(&lastRead, 1)), 1, got) && got == 1 &&
         SelectAreaNo(i);
         ++i) {
        CurrentArea.Reg.LastRead = lastRead;
        SaveAreaReg();
    }
    CloseBoard(g_lastRead);
    DeleteFile(name);
    if (kept >= 0) SelectAreaNo(kept);
    if (!wasOpen) CloseCurrentArea();
}

void RaiseSavedLastRead(std::int32_t areaRec, std::int32_t msgNo) {
    const std::string name = SystemPaths.LastReadFile.str();
    if (areaRec < 0 || !FileExists(name) || !OpenBoard(g_lastRead, name, LastReadSize, OpenMode::ReadWriteDenyAll))
        return;
    std::int32_t saved = 0;
    SeekBoardRec(g_lastRead, areaRec);
    // Only a lower saved number is replaced; the seek is repeated because the read moved past the
    // record.
    if (ReadBoardRec(g_lastRead, saved) && saved < msgNo) {
        SeekBoardRec(g_lastRead, areaRec);
        WriteBoardRec(g_lastRead, msgNo);
    }
    CloseBoard(g_lastRead);
}

}  // namespace node
