/*
 * Wraps luma::RecordFile in BoardFile so that every open, read, write, seek or close copies the
 * file's last result into the one global BoardResult. OpenOnce makes a single attempt (time-out
 * 0). OpenSharedBoard repeats it with pauses, waiting without end while the error is EWOULDBLOCK
 * and giving up after BoardMissingWaitMs of any other error. OpenSharedBoardOrTrap turns that
 * give-up into a run-time error.
 */
#include "node/files/board_file.h"

#include <cerrno>

#include "node/control/node_state.h"
#include "node/files/usage_log.h"
#include "node/global/run_time_error.h"
#include "node/terminal/port.h"
#include "platform/clock.h"
#include "platform/shared_file.h"

namespace node {

std::uint16_t BoardResult = 0;

namespace {

// A RecordFile whose time-out is 0 makes exactly one attempt.
bool OpenOnce(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode, bool create) {
    f.File.Close();
    f.Name = name;
    // A record size of 0 is stored and used as 1.
    f.RecSize = recSize == 0 ? 1 : recSize;
    f.File.Assign(name, mode, f.RecSize, 0);
    const bool ok = create ? f.File.CreateShared() : f.File.OpenShared();
    // A failure with LastResult 0 is stored as BoardFailed, so BoardResult 0 always means success.
    BoardResult = ok ? 0 : (f.File.LastResult() != 0 ? f.File.LastResult() : BoardFailed);
    return ok;
}

void Note(BoardFile& f) { BoardResult = f.File.LastResult(); }

}  // namespace

bool OpenBoard(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode) {
    return OpenOnce(f, name, recSize, mode, false);
}

bool CreateBoard(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode) {
    return OpenOnce(f, name, recSize, mode, true);
}

void CloseBoard(BoardFile& f) {
    f.File.Close();
    Note(f);
}

bool ReadBoardRecs(BoardFile& f, std::span<std::byte> buffer, std::int32_t count, std::int32_t& got) {
    // got starts as the count asked for and comes back as the count read.
    got = count;
    const bool ok = f.File.ReadRecs(buffer, got);
    Note(f);
    return ok;
}

bool WriteBoardRecs(BoardFile& f, std::span<const std::byte> buffer, std::int32_t count) {
    std::int32_t n = count;
    // A short write is a failure even when WriteRecs reports success.
    const bool ok = f.File.WriteRecs(buffer, n) && n == count;
    Note(f);
    if (ok) return true;
    if (BoardResult == 0) BoardResult = BoardFailed;
    return false;
}

void SeekBoardRec(BoardFile& f, std::int32_t recNo) {
    f.File.SeekRec(recNo);
    Note(f);
}

std::int32_t BoardRecPos(BoardFile& f) {
    const std::int32_t pos = f.File.RecPos();
    Note(f);
    return pos;
}

std::int32_t BoardRecCount(BoardFile& f) {
    const std::int32_t n = f.File.RecCount();
    Note(f);
    return n;
}

bool BoardAtEnd(BoardFile& f) {
    const bool end = f.File.AtEnd();
    Note(f);
    return end;
}

void TruncateBoard(BoardFile& f) {
    f.File.Truncate();
    Note(f);
}

bool EnsureBoardFile(const std::string& name) {
    plat::SharedFile file;
    // Open-or-create with deny-none: an existing file, even one another node holds, is opened
    // rather than refused or replaced. The result needs both the open and the close to succeed.
    const bool ok = file.Open(name, plat::FileAccess::Write, plat::FileShare::DenyNone,
                              plat::FileDisposition::OpenOrCreate) == plat::OpenStatus::Opened;
    return file.Close() && ok;
}

bool OpenSharedBoard(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode,
                     std::string_view logName) {
    std::uint32_t troubleSince = 0;
    bool inTrouble = false;
    for (;;) {
        const bool opened = OpenBoard(f, name, recSize, mode);
        if (opened) return true;
        const int error = f.File.LastResult();
        // Give the other nodes the processor before the next attempt; a file that opened
        // at once costs no pause.  The caller sees what was printed before the wait.
        PortFlush();
        plat::SleepMs(MainCfg.ResponseTime);
        if (DebugMode) WriteLog(std::string(logName) + name);
        // Set after the pause, since the calls above may have changed it.
        BoardResult = BoardFailed;
        // Another node holding the file is waited for; anything else (above all a
        // missing file) only for a while.
        if (error == EWOULDBLOCK) {
            inTrouble = false;
            continue;
        }
        if (!inTrouble) {
            inTrouble = true;
            troubleSince = plat::NowMs();
        } else if (plat::ElapsedMs(troubleSince) > BoardMissingWaitMs) {
            // In debug mode every attempt was already logged above.
            if (!DebugMode) WriteLog(std::string(logName) + name);
            return false;
        }
    }
}

void OpenSharedBoardOrTrap(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode,
                           std::string_view logName) {
    if (!OpenSharedBoard(f, name, recSize, mode, logName)) RunTimeError(ErrFileNotFound, "cannot open " + name);
}

}  // namespace node
