#include "platform/shared_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace plat {

SharedFile::~SharedFile() { Close(); }

SharedFile::SharedFile(SharedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lastError_(other.lastError_) {}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        lastError_ = other.lastError_;
    }
    return *this;
}

OpenStatus SharedFile::Open(const std::string& name, FileAccess access, FileShare share,
                            FileDisposition disposition) {
    Close();
    int flags = O_CLOEXEC;
    switch (access) {
        case FileAccess::Read: flags |= O_RDONLY; break;
        case FileAccess::Write: flags |= O_WRONLY; break;
        case FileAccess::ReadWrite: flags |= O_RDWR; break;
    }
    // Emptying waits for the lock, so a file is never emptied under another handle.
    if (disposition != FileDisposition::OpenExisting) flags |= O_CREAT;
    if (disposition == FileDisposition::CreateOrEmpty && access == FileAccess::Read) flags = (flags & ~O_RDONLY) | O_RDWR;

    int fd;
    do {
        fd = ::open(name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        lastError_ = errno;
        return lastError_ == ENOENT ? OpenStatus::Missing : OpenStatus::Failed;
    }

    if (share != FileShare::DenyNone) {
        const int op = (share == FileShare::DenyAll ? LOCK_EX : LOCK_SH) | LOCK_NB;
        int rc;
        do {
            rc = ::flock(fd, op);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            lastError_ = errno;
            ::close(fd);
            return lastError_ == EWOULDBLOCK ? OpenStatus::Busy : OpenStatus::Failed;
        }
    }
    // A file replaced under its name (a rewrite renames the new file over the old one)
    // while this open waited must not be used: the lock would guard a file nobody
    // sees any more.  Report it as held, so that the caller tries again.
    if (share != FileShare::DenyNone) {
        struct stat mine {}, named {};
        if (::fstat(fd, &mine) != 0 || ::stat(name.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
            mine.st_dev != named.st_dev) {
            lastError_ = EWOULDBLOCK;
            ::close(fd);
            return OpenStatus::Busy;
        }
    }
    if (disposition == FileDisposition::CreateOrEmpty && ::ftruncate(fd, 0) != 0) {
        lastError_ = errno;
        ::close(fd);
        return OpenStatus::Failed;
    }
    fd_ = fd;
    lastError_ = 0;
    return OpenStatus::Opened;
}

namespace {

// Moves the whole of a buffer of size bytes by repeated steps (step(done) reads or
// writes what is left, at the file position or at an offset), again when a signal
// cut a step short; it stops early only at the end of the file.  The count moved, or
// -1 with the error in lastError.
template <typename Step>
std::int64_t MoveAll(int fd, std::size_t size, int& lastError, Step step) {
    if (fd < 0) {
        lastError = EBADF;
        return -1;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError = errno;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    lastError = 0;
    return static_cast<std::int64_t>(done);
}

}  // namespace

std::int64_t SharedFile::Read(std::span<std::byte> buffer) {
    return MoveAll(fd_, buffer.size(), lastError_,
                   [&](std::size_t done) { return ::read(fd_, buffer.data() + done, buffer.size() - done); });
}

std::int64_t SharedFile::ReadAt(std::int64_t offset, std::span<std::byte> buffer) {
    return MoveAll(fd_, buffer.size(), lastError_, [&](std::size_t done) {
        return ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    });
}

std::int64_t SharedFile::Write(std::span<const std::byte> buffer) {
    return MoveAll(fd_, buffer.size(), lastError_,
                   [&](std::size_t done) { return ::write(fd_, buffer.data() + done, buffer.size() - done); });
}

std::int64_t SharedFile::WriteAt(std::int64_t offset, std::span<const std::byte> buffer) {
    return MoveAll(fd_, buffer.size(), lastError_, [&](std::size_t done) {
        return ::pwrite(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    });
}

bool SharedFile::Seek(std::int64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        lastError_ = errno;
        return false;
    }
    lastError_ = 0;
    return true;
}

std::int64_t SharedFile::Position() {
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    lastError_ = pos < 0 ? errno : 0;
    return pos;
}

std::int64_t SharedFile::Size() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        lastError_ = errno;
        return -1;
    }
    lastError_ = 0;
    return st.st_size;
}

bool SharedFile::Resize(std::int64_t size) {
    int rc;
    do {
        rc = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    lastError_ = rc != 0 ? errno : 0;
    return rc == 0;
}

bool SharedFile::Close() {
    if (fd_ < 0) return true;
    // The descriptor is gone whatever close reports (retrying could close another's).
    const int rc = ::close(std::exchange(fd_, -1));
    lastError_ = rc != 0 && errno != EINTR ? errno : 0;
    return lastError_ == 0;
}

FileView::~FileView() { Unmap(); }

bool FileView::Map(const SharedFile& file, std::int64_t size) {
    Unmap();
    if (size <= 0) return true;
    if (!file.IsOpen()) return false;
    void* p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, file.Handle(), 0);
    if (p == MAP_FAILED) return false;
    data_ = p;
    size_ = static_cast<std::size_t>(size);
    return true;
}

void FileView::Unmap() {
    if (data_ != nullptr) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

bool FileExists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) ::chmod(name.c_str(), st.st_mode | S_IWUSR);
    return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

}  // namespace plat
