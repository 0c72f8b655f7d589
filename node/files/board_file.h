// The node program's own record files: one BoardFile per kind of board file, opened
// once per operation, and the open loop that waits until another node lets go of a
// shared file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/record_file.h"

namespace node {

using luma::OpenMode;

struct BoardFile {
    luma::RecordFile File;
    std::uint16_t RecSize = 1;
    std::string Name;  // the name of the last open
    bool IsOpen() const { return File.IsOpen(); }
};

// Result of the last operation through any BoardFile: 0 = success, else the error.
extern std::uint16_t BoardResult;
inline constexpr std::uint16_t BoardFailed = 0xFFFF;

// One attempt each, never a retry.
bool OpenBoard(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode);
bool CreateBoard(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode);
void CloseBoard(BoardFile& f);

bool ReadBoardRecs(BoardFile& f, std::span<std::byte> buffer, std::int32_t count, std::int32_t& got);
bool WriteBoardRecs(BoardFile& f, std::span<const std::byte> buffer, std::int32_t count);
void SeekBoardRec(BoardFile& f, std::int32_t recNo);
std::int32_t BoardRecPos(BoardFile& f);
std::int32_t BoardRecCount(BoardFile& f);
bool BoardAtEnd(BoardFile& f);
void TruncateBoard(BoardFile& f);

// One record at the current position; at the end of the file the record is left
// unchanged.
template <class T>
    requires std::is_trivially_copyable_v<T>
bool ReadBoardRec(BoardFile& f, T& rec) {
    std::int32_t got = 0;
    return ReadBoardRecs(f, std::as_writable_bytes(std::span(&rec, 1)), 1, got);
}
template <class T>
    requires std::is_trivially_copyable_v<T>
bool WriteBoardRec(BoardFile& f, const T& rec) {
    return WriteBoardRecs(f, std::as_bytes(std::span(&rec, 1)), 1);
}

// Creates the file empty when it does not exist; an existing file is left as it is,
// even when another node creates and fills it at the same moment.
bool EnsureBoardFile(const std::string& name);

// How long a file that is missing (or fails to open for any reason but another
// node's hold on it) is tried again before the open gives up.
inline constexpr std::uint32_t BoardMissingWaitMs = 2000;

// Opens a shared board file, waiting as long as other nodes hold it: every refused
// attempt is followed by a pause of MainCfg ResponseTime ms, and in debug mode each failed
// attempt writes logName and the file name to the log (logName begins with "$" for
// the sysop log).  False only when the file stays missing or unopenable for
// BoardMissingWaitMs; that is logged with logName whatever the mode.
bool OpenSharedBoard(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode,
                     std::string_view logName);
// The same for the openers that never give up: a file that stays missing is an
// input/output error that ends the node through the error trap.
void OpenSharedBoardOrTrap(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode,
                           std::string_view logName);

}  // namespace node
