// Board files shared between processes.  An open states what this handle does and
// what it denies to others; the denial is an flock on the descriptor (deny write =
// shared lock, deny all = exclusive lock, deny none = no lock), taken without waiting,
// so a refused open is reported at once and the caller decides whether to retry.
// Locks belong to the open file and vanish with it, or with the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace plat {

enum class FileAccess { Read, Write, ReadWrite };
enum class FileShare { DenyNone, DenyWrite, DenyAll };
enum class FileDisposition {
    OpenExisting,   // fail when the file does not exist
    OpenOrCreate,   // create it when missing; an existing file keeps its contents
    CreateOrEmpty,  // create it when missing, else empty it (once the lock is held)
};
enum class OpenStatus {
    Opened,
    Missing,  // no such file (or, when creating, no such directory)
    Busy,     // another handle denies what this one asked for
    Failed,   // anything else; LastError() tells what
};

class SharedFile {
public:
    SharedFile() = default;
    ~SharedFile();
    SharedFile(SharedFile&& other) noexcept;
    SharedFile& operator=(SharedFile&& other) noexcept;
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // One attempt; never waits.  An open handle is closed first.
    OpenStatus Open(const std::string& name, FileAccess access, FileShare share, FileDisposition disposition);
    bool IsOpen() const { return fd_ >= 0; }
    // The descriptor number, 0 when closed.
    int Handle() const { return fd_ >= 0 ? fd_ : 0; }
    // Error number of the last call that failed, 0 after one that worked.
    int LastError() const { return lastError_; }

    // Reads until the buffer is full or the file ends; bytes read, or -1 on an error.
    std::int64_t Read(std::span<std::byte> buffer);
    // Reads from offset without moving the position; bytes read, or -1 on an error.
    std::int64_t ReadAt(std::int64_t offset, std::span<std::byte> buffer);
    // Writes the whole buffer; bytes written, or -1 on an error.
    std::int64_t Write(std::span<const std::byte> buffer);
    // Writes the whole buffer at offset without moving the position; bytes written,
    // or -1 on an error.
    std::int64_t WriteAt(std::int64_t offset, std::span<const std::byte> buffer);
    bool Seek(std::int64_t offset);  // from the start; past the end is allowed
    std::int64_t Position();         // -1 on an error
    std::int64_t Size();             // -1 on an error
    bool Resize(std::int64_t size);
    bool Close();

private:
    int fd_ = -1;
    int lastError_ = 0;
};

// A read-only view of an open file's bytes from its start, as they stand on disk
// (another process's writes show through).  The view stays valid while it lives, even
// after the file is closed; the file must not be cut shorter meanwhile, which the
// holder ensures by keeping writers out (a deny-write or deny-all open).
class FileView {
public:
    FileView() = default;
    ~FileView();
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    // Maps the first `size` bytes of the open file; false (and an empty view) when it
    // cannot be mapped.  A size of 0 gives an empty view and true.
    bool Map(const SharedFile& file, std::int64_t size);
    void Unmap();
    std::span<const std::byte> Bytes() const { return {static_cast<const std::byte*>(data_), size_}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// A file (not a directory) of that name exists, whatever its permissions.
bool FileExists(const std::string& name);
// Makes the file writable and deletes it; true when it is gone.
bool RemoveFile(const std::string& name);

}  // namespace plat
