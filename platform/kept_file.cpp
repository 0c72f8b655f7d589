#include "platform/kept_file.h"

#include <cerrno>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace plat {
namespace {

int Flock(int fd, int op) {
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// A mapping reaches past the file's end by this much, or by the file's own size when
// that is more, so a growing file is mapped again only now and then.  Bytes past the
// end are never touched: readers go no further than the size found under the lock.
constexpr std::int64_t kMapSlack = std::int64_t{1} << 20;

// This process's id, asked of the system once and again in a child after fork (the
// kept handles ask for it on every use).
std::atomic<pid_t> g_pid{0};
[[maybe_unused]] const int g_forkWatch = ::pthread_atfork(nullptr, nullptr, [] { g_pid.store(0); });

pid_t OwnPid() {
    pid_t pid = g_pid.load(std::memory_order_relaxed);
    if (pid == 0) g_pid.store(pid = ::getpid(), std::memory_order_relaxed);
    return pid;
}

}  // namespace

OpenStatus KeptFile::Open(const std::string& name, bool exclusive, bool create) {
    Close();
    // A writer's handle reads and writes; a reader's reads, and writes too when the
    // file lets it, so that a later write need not open it again.  The lock is taken
    // after the open, as for a kept handle.
    const FileDisposition disposition = create ? FileDisposition::OpenOrCreate : FileDisposition::OpenExisting;
    OpenStatus status = file_.Open(name, FileAccess::ReadWrite, FileShare::DenyNone, disposition);
    writable_ = status == OpenStatus::Opened;
    if (status == OpenStatus::Failed && !exclusive &&
        (file_.LastError() == EACCES || file_.LastError() == EROFS || file_.LastError() == EPERM))
        status = file_.Open(name, FileAccess::Read, FileShare::DenyNone, disposition);
    if (status != OpenStatus::Opened) return status;
    struct stat mine {};
    if (::fstat(file_.Handle(), &mine) != 0) {
        file_.Close();
        return OpenStatus::Failed;
    }
    name_ = name;
    dev_ = mine.st_dev;
    ino_ = mine.st_ino;
    owner_ = OwnPid();
    return OpenStatus::Opened;
}

OpenStatus KeptFile::Lock(const std::string& name, FileShare share, bool create, bool wait) {
    Unlock();
    const bool exclusive = share == FileShare::DenyAll;
    // A handle opened before a fork is shared with the parent, and so is its lock:
    // the child opens its own.
    if (file_.IsOpen() && (owner_ != OwnPid() || name != name_ || (exclusive && !writable_))) Close();
    for (;;) {
        if (!file_.IsOpen()) {
            const OpenStatus status = Open(name, exclusive, create);
            if (status != OpenStatus::Opened) return status;
        }
        const int op = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
        if (share != FileShare::DenyNone && Flock(file_.Handle(), op) != 0)
            return errno == EWOULDBLOCK ? OpenStatus::Busy : OpenStatus::Failed;
        struct stat named {};
        if (::stat(name.c_str(), &named) == 0 && named.st_ino == ino_ && named.st_dev == dev_) {
            heldSize_ = named.st_size;
            locked_ = true;
            return OpenStatus::Opened;
        }
        // Replaced (or gone) since it was opened: the file now under the name is
        // opened, or the open tells that there is none.  Closing lets the lock go.
        Close();
    }
}

void KeptFile::Unlock() {
    if (locked_ && file_.IsOpen()) Flock(file_.Handle(), LOCK_UN);
    locked_ = false;
}

std::int64_t KeptFile::Size() { return file_.Size(); }

std::span<const std::byte> KeptFile::Bytes(std::int64_t size) {
    if (size <= 0) return {};
    if (size > mapped_) {
        mapped_ = 0;
        const std::int64_t length = size + std::max(size, kMapSlack);
        if (!view_.Map(file_, length)) return {};
        mapped_ = length;
    }
    return view_.Bytes().first(static_cast<std::size_t>(size));
}

bool KeptFile::WriteAt(std::int64_t offset, std::span<const std::byte> bytes) {
    if (!locked_ || file_.WriteAt(offset, bytes) != static_cast<std::int64_t>(bytes.size())) return false;
    heldSize_ = std::max<std::int64_t>(heldSize_, offset + static_cast<std::int64_t>(bytes.size()));
    return true;
}

void KeptFile::Close() {
    // Closing without unlocking first: a handle shared with the parent process must
    // not take the parent's lock away (the lock goes with the last descriptor).
    locked_ = false;
    writable_ = false;
    heldSize_ = -1;
    view_.Unmap();
    mapped_ = 0;
    file_.Close();
    name_.clear();
}

}  // namespace plat
