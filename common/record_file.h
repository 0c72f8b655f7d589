// RecordFile: the one way board files of fixed-size records are opened, positioned,
// read, written, cut and closed, by the library and the node program alike.
//
// Every open states what the handle does and what it denies to others; an open that
// another process's handle refuses is retried every 10 ms until TimeOut has passed.
// Readers deny writers, writers deny everyone.  A missing file is waited for only
// briefly (another process may be creating it), then the open fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "platform/shared_file.h"

namespace luma {

// Access and sharing of an open, with the values the board has always used.
enum class OpenMode : std::uint8_t {
    ReadDenyAll = 0x10,       // read; others may neither read nor write
    WriteDenyAll = 0x11,      // write; others may neither read nor write
    ReadWriteDenyAll = 0x12,  // read and write; others may neither read nor write
    ReadDenyWrite = 0x20,     // read; others may not write
    ReadDenyNone = 0x40,      // read; nothing denied (counts taken beside writers)
};

// TimeOut the library passes: wait as long as it takes for another process to close.
inline constexpr std::int32_t kWaitForever = 0x7FFFFFFF;
// Pause between two attempts at a refused open.
inline constexpr std::uint32_t kRetryPauseMs = 10;
// How long a missing file (or any failure other than a refusal by another handle)
// is retried before the open fails.
inline constexpr std::uint32_t kMissingFileWaitMs = 2000;

class RecordFile {
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    void Assign(std::string fileName, OpenMode mode, std::uint16_t recSize, std::int32_t timeOut);

    // Opens the existing file.
    bool OpenShared();
    // Creates the file, or empties an existing one.
    bool CreateShared();
    // Opens the file, creating it empty when it does not exist; never empties it.
    bool OpenOrCreateShared();

    // Reads up to count records at the current position into buffer, which must hold
    // count records; count becomes the number of whole records read (fewer at the end
    // of the file).  On an error count becomes 0 and the result is false.
    bool ReadRecs(std::span<std::byte> buffer, std::int32_t& count);
    // The same from record recNo on, without moving the position.
    bool ReadRecsAt(std::int32_t recNo, std::span<std::byte> buffer, std::int32_t& count);
    // One record; at the end of the file nothing is read and the result is still true.
    bool ReadRec(std::span<std::byte> buffer);
    // Writes count records from buffer; count becomes the number of whole records
    // written, 0 on an error.
    bool WriteRecs(std::span<const std::byte> buffer, std::int32_t& count);
    bool WriteRec(std::span<const std::byte> buffer);

    // Records as plain structs; the struct is the record (or a whole block of them).
    template <class T>
        requires std::is_trivially_copyable_v<T>
    bool ReadRec(T& rec) {
        return ReadRec(std::as_writable_bytes(std::span(&rec, 1)));
    }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    bool WriteRec(const T& rec) {
        return WriteRec(std::as_bytes(std::span(&rec, 1)));
    }

    void SeekRec(std::int32_t recNo);  // positions past the end are allowed
    void SeekEnd();
    std::int32_t RecPos();
    // Whole records in the file; afterwards the position is the start of the record
    // it was in.
    std::int32_t RecCount();
    bool AtEnd();
    // Cuts the file at the current record.
    void Truncate();
    void Close();
    // Closes and deletes the file.
    void Erase();

    // Reads record recNo without moving the position; false when there is none.
    bool ReadRecAt(std::int32_t recNo, std::span<std::byte> buffer) {
        if (recNo < 0 || buffer.size() < recSize_) return false;
        const std::int64_t n = file_.ReadAt(static_cast<std::int64_t>(recNo) * recSize_, buffer.first(recSize_));
        Note(file_.LastError());
        return n == recSize_;
    }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    bool ReadRecAt(std::int32_t recNo, T& rec) {
        return ReadRecAt(recNo, std::as_writable_bytes(std::span(&rec, 1)));
    }

    std::uint16_t LastResult() const { return lastResult_; }
    const std::string& FileName() const { return fileName_; }
    OpenMode Mode() const { return mode_; }
    std::uint16_t RecSize() const { return recSize_; }
    std::int32_t TimeOut() const { return timeOut_; }
    bool IsOpen() const { return file_.IsOpen(); }
    int Handle() const { return file_.Handle(); }

private:
    bool OpenWithRetries(plat::FileDisposition disposition);
    void Note(int error) { lastResult_ = static_cast<std::uint16_t>(error); }
    // Checks `count` records against the buffer, runs the transfer and counts whole records.
    template <typename Io>
    bool MoveRecords(std::size_t bufferSize, std::int32_t& count, Io io);

    plat::SharedFile file_;
    std::string fileName_;
    OpenMode mode_ = OpenMode::ReadDenyWrite;
    std::uint16_t recSize_ = 1;
    std::int32_t timeOut_ = 0;
    std::uint16_t lastResult_ = 0;
};

// True when a file (not a directory) of that name exists.
bool FileExists(const std::string& name);

}  // namespace luma
