#include "platform/kept_file.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

int Flock(int fd, int op) {
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

OpenStatus KeptFile::Lock(const std::string& name) {
    Unlock();
    // A handle opened before a fork is shared with the parent, and so is its lock:
    // the child opens its own.
    if (file_.IsOpen() && (owner_ != ::getpid() || name != name_)) Close();
    if (file_.IsOpen()) {
        if (Flock(file_.Handle(), LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK ? OpenStatus::Busy : OpenStatus::Failed;
        struct stat named {};
        if (::stat(name.c_str(), &named) == 0 && named.st_ino == ino_ && named.st_dev == dev_) {
            locked_ = true;
            return OpenStatus::Opened;
        }
        Close();  // replaced (or gone) since the last use
    }
    // The open takes the lock and checks the name itself.
    const OpenStatus status = file_.Open(name, FileAccess::Read, FileShare::DenyWrite, FileDisposition::OpenExisting);
    if (status != OpenStatus::Opened) return status;
    struct stat mine {};
    if (::fstat(file_.Handle(), &mine) != 0) {
        file_.Close();
        return OpenStatus::Failed;
    }
    name_ = name;
    dev_ = mine.st_dev;
    ino_ = mine.st_ino;
    owner_ = ::getpid();
    locked_ = true;
    return OpenStatus::Opened;
}

void KeptFile::Unlock() {
    if (locked_ && file_.IsOpen()) Flock(file_.Handle(), LOCK_UN);
    locked_ = false;
}

std::int64_t KeptFile::Size() { return file_.Size(); }

std::span<const std::byte> KeptFile::Bytes(std::int64_t size) {
    if (size <= 0) return {};
    // The mapping only grows: bytes past the file's end are never touched, as the
    // callers read no further than the size they found under the lock.
    if (size > mapped_) {
        mapped_ = 0;
        if (!view_.Map(file_, size)) return {};
        mapped_ = size;
    }
    return view_.Bytes().first(static_cast<std::size_t>(size));
}

void KeptFile::Close() {
    // Closing without unlocking first: a handle shared with the parent process must
    // not take the parent's lock away (the lock goes with the last descriptor).
    locked_ = false;
    view_.Unmap();
    mapped_ = 0;
    file_.Close();
    name_.clear();
}

}  // namespace plat
