// A board file kept open for reading between uses, so that a frequent look-up does not
// open and close it each time.  No lock is held between uses: each use takes the
// same shared lock (deny write) an ordinary reader takes, and checks that the name
// still stands for the open file (a rewrite renames a new file over the old one);
// when it does not, or the handle was inherited from the parent process, the file
// is opened again.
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

    // Takes the shared lock on the file that now stands under `name`, opening it when
    // needed; never waits.  Opened when it is held, else what the open reported (Busy
    // while another handle denies reading).
    OpenStatus Lock(const std::string& name);
    // Lets go of the lock; the file stays open.
    void Unlock();
    // The file's size while locked, -1 on an error.
    std::int64_t Size();
    // The file's first `size` bytes while locked, mapped read-only (see FileView);
    // empty when they cannot be mapped.
    std::span<const std::byte> Bytes(std::int64_t size);
    void Close();

private:
    SharedFile file_;
    FileView view_;
    std::int64_t mapped_ = 0;
    std::string name_;
    std::uint64_t dev_ = 0, ino_ = 0;
    std::int64_t owner_ = 0;  // the process that opened it
    bool locked_ = false;
};

}  // namespace plat
