/*
 * Record numbers and counts are turned into byte offsets and lengths on a platform shared file,
 * and each call's error code is kept in lastResult_ for LastResult. Every open goes through
 * OpenWithRetries, which maps the OpenMode to access and sharing and retries until the time-out.
 * Every read and write goes through MoveRecords, which checks the request against the buffer, runs
 * the transfer and turns the byte result into whole records. Assign must come before an open,
 * since it closes any open handle and sets the name, mode, record size and time-out the open uses.
 */
#include "common/record_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/clock.h"

namespace luma {
namespace {

plat::FileAccess AccessOf(OpenMode mode) {
    switch (mode) {
        case OpenMode::WriteDenyAll: return plat::FileAccess::Write;
        case OpenMode::ReadWriteDenyAll: return plat::FileAccess::ReadWrite;
        default: return plat::FileAccess::Read;
    }
}

plat::FileShare ShareOf(OpenMode mode) {
    switch (mode) {
        case OpenMode::ReadDenyWrite: return plat::FileShare::DenyWrite;
        case OpenMode::ReadDenyNone: return plat::FileShare::DenyNone;
        default: return plat::FileShare::DenyAll;
    }
}

// Only whole records count, capped at the int32 maximum: 1000 bytes of 256-byte records gives 3,
// and the partial fourth is dropped.
std::int32_t ToRecords(std::int64_t bytes, std::uint16_t recSize) {
    const std::int64_t recs = bytes / recSize;
    return recs > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(recs);
}

}  // namespace

void RecordFile::Assign(std::string fileName, OpenMode mode, std::uint16_t recSize, std::int32_t timeOut) {
    file_.Close();
    fileName_ = std::move(fileName);
    mode_ = mode;
    // A record size of 0 becomes 1, so the divisions in ToRecords and the offset products stay
    // defined.
    recSize_ = recSize == 0 ? 1 : recSize;
    timeOut_ = timeOut;
    lastResult_ = 0;
}

bool RecordFile::OpenWithRetries(plat::FileDisposition disposition) {
    const std::uint32_t start = plat::NowMs();
    // A negative time-out gives a limit of 0, so the open fails after the first refused attempt
    // and its pause.
    const std::uint32_t timeOut = timeOut_ < 0 ? 0u : static_cast<std::uint32_t>(timeOut_);
    for (;;) {
        const plat::OpenStatus status = file_.Open(fileName_, AccessOf(mode_), ShareOf(mode_), disposition);
        Note(file_.LastError());
        if (status == plat::OpenStatus::Opened) return true;
        // Another process holds the file: wait for it as long as TimeOut allows.  A
        // missing file or another failure is retried only briefly.
        const std::uint32_t limit = status == plat::OpenStatus::Busy ? timeOut
                                                                      : std::min(timeOut, kMissingFileWaitMs);
        // The pause comes before the elapsed check, so a failing open always waits at least
        // kRetryPauseMs before it returns false.
        plat::SleepMs(kRetryPauseMs);
        if (plat::ElapsedMs(start) > limit) return false;
    }
}

bool RecordFile::OpenShared() { return OpenWithRetries(plat::FileDisposition::OpenExisting); }
bool RecordFile::CreateShared() { return OpenWithRetries(plat::FileDisposition::CreateOrEmpty); }
bool RecordFile::OpenOrCreateShared() { return OpenWithRetries(plat::FileDisposition::OpenOrCreate); }

template <typename Io>
bool RecordFile::MoveRecords(std::size_t bufferSize, std::int32_t& count, Io io) {
    // The product is taken in 64 bits so a large count cannot wrap; count 3 with 256-byte records
    // needs a buffer of at least 768 bytes.
    if (count < 0 || static_cast<std::uint64_t>(count) * recSize_ > bufferSize) {
        Note(EINVAL);  // the buffer cannot take what was asked for
        count = 0;
        return false;
    }
    const std::int64_t n = io(static_cast<std::size_t>(count) * recSize_);
    Note(file_.LastError());
    if (n < 0) {
        count = 0;
        return false;
    }
    // A short transfer is rounded down: 600 bytes of 256-byte records gives count 2, still with a
    // true result.
    count = ToRecords(n, recSize_);
    return true;
}

bool RecordFile::ReadRecs(std::span<std::byte> buffer, std::int32_t& count) {
    return MoveRecords(buffer.size(), count, [&](std::size_t bytes) { return file_.Read(buffer.first(bytes)); });
}

bool RecordFile::ReadRecsAt(std::int32_t recNo, std::span<std::byte> buffer, std::int32_t& count) {
    if (recNo < 0) {
        Note(EINVAL);
        count = 0;
        return false;
    }
    // The offset is taken in 64 bits, so a high record number times the record size cannot
    // overflow.
    const std::int64_t offset = static_cast<std::int64_t>(recNo) * recSize_;
    return MoveRecords(buffer.size(), count,
                       [&](std::size_t bytes) { return file_.ReadAt(offset, buffer.first(bytes)); });
}

bool RecordFile::ReadRec(std::span<std::byte> buffer) {
    std::int32_t count = 1;
    return ReadRecs(buffer, count);
}

bool RecordFile::WriteRecs(std::span<const std::byte> buffer, std::int32_t& count) {
    return MoveRecords(buffer.size(), count, [&](std::size_t bytes) { return file_.Write(buffer.first(bytes)); });
}

bool RecordFile::WriteRec(std::span<const std::byte> buffer) {
    std::int32_t count = 1;
    return WriteRecs(buffer, count);
}

void RecordFile::SeekRec(std::int32_t recNo) {
    file_.Seek(static_cast<std::int64_t>(recNo) * recSize_);
    Note(file_.LastError());
}

void RecordFile::SeekEnd() { SeekRec(RecCount()); }

std::int32_t RecordFile::RecPos() {
    const std::int64_t pos = file_.Position();
    Note(file_.LastError());
    return pos < 0 ? 0 : ToRecords(pos, recSize_);
}

std::int32_t RecordFile::RecCount() {
    const std::int64_t raw = file_.Position();
    Note(file_.LastError());
    const std::int32_t pos = raw < 0 ? 0 : ToRecords(raw, recSize_);
    const std::int64_t size = file_.Size();
    // The Size error is saved before the realigning SeekRec below, whose Note would otherwise
    // replace it.
    const int sizeError = file_.LastError();
    // Back to the start of the record the position is in (no move when it is there).
    if (static_cast<std::int64_t>(pos) * recSize_ != raw) SeekRec(pos);
    // When the size cannot be read, the count is 0 and the saved Size error is reported.
    if (size < 0) {
        Note(sizeError);
        return 0;
    }
    return ToRecords(size, recSize_);
}

// This goes through RecCount, so a position inside a record is moved back to that record's start.
bool RecordFile::AtEnd() { return RecPos() >= RecCount(); }

void RecordFile::Truncate() {
    // The cut falls at the start of the current record, so a partial record is dropped: position
    // 700 with 256-byte records cuts at 512.
    const std::int64_t size = static_cast<std::int64_t>(RecPos()) * recSize_;
    file_.Resize(size);
    Note(file_.LastError());
}

void RecordFile::Close() {
    // Closing a file that is not open clears lastResult_, so no earlier error stays reported.
    if (!file_.IsOpen()) {
        lastResult_ = 0;
        return;
    }
    file_.Close();
    Note(file_.LastError());
}

void RecordFile::Erase() {
    Close();
    // A failed removal is reported as EACCES, whatever the cause.
    if (!plat::RemoveFile(fileName_)) Note(EACCES);
}

bool FileExists(const std::string& name) { return plat::FileExists(name); }

}  // namespace luma
