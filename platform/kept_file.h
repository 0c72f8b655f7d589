// A board file kept open between uses, so that a frequent look-up or write does not
// open and close it each time.  No lock is held between uses: each use takes the
// same lock an ordinary open takes (shared for a reader, exclusive for a writer),
// and checks that the name still stands for the open file (a rewrite renames a new
// file over the old one); when it does not, or the handle was inherited from the
// parent process, the file is opened again.  Reads go through a read-only mapping
// of the file, writes through the descriptor at a given offset.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/shared_file.h"

namespace plat {

class KeptFile {
public:
    KeptFile() = default;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // Takes the lock share asks for (DenyWrite: shared, DenyAll: exclusive) on the
    // file that now stands under `name`, opening it when needed (creating it empty
    // when create is set and it is missing).  Opened when it is held, else what the
    // open reported, or Busy while another handle denies it: without wait at once,
    // with wait only when the lock cannot be had at all (the wait itself is the
    // system's, which hands the lock on the moment it is let go).  An exclusive lock
    // opens the file for writing too.
    OpenStatus Lock(const std::string& name, FileShare share = FileShare::DenyWrite, bool create = false,
                    bool wait = false);
    // Lets go of the lock; the file stays open.
    void Unlock();
    // The file's size while locked, -1 on an error.
    std::int64_t Size();
    // The size found when the lock was taken, grown by this handle's writes since.
    std::int64_t HeldSize() const { return heldSize_; }
    // The file's first `size` bytes while locked, mapped read-only (see FileView);
    // empty when they cannot be mapped.
    std::span<const std::byte> Bytes(std::int64_t size);
    // Writes the whole of bytes at offset while locked exclusively; false on an error.
    bool WriteAt(std::int64_t offset, std::span<const std::byte> bytes);
    // Error number of the last open, lock or write that failed.
    int LastError() const { return file_.LastError(); }
    void Close();

private:
    OpenStatus Open(const std::string& name, bool exclusive, bool create);

    SharedFile file_;
    FileView view_;
    std::int64_t mapped_ = 0;
    std::int64_t heldSize_ = -1;
    std::string name_;
    std::uint64_t dev_ = 0, ino_ = 0;
    std::int64_t owner_ = 0;  // the process that opened it
    bool locked_ = false;
    bool writable_ = false;
};

}  // namespace plat
