/*
 * Opens the existing file with O_APPEND, writes all the bytes and then closes it. It retries on
 * EINTR and on short writes, and keeps the first errno met in error.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

AppendStatus AppendToFile(const std::string& name, std::string_view bytes, int& error) {
    error = 0;
    int fd;
    do {
        fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        // Only ENOENT gives Missing, so a caller can tell an absent file from other failures.
        return error == ENOENT ? AppendStatus::Missing : AppendStatus::Failed;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // A close failure counts only when no write error came first, so the first error is kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? AppendStatus::Written : AppendStatus::Failed;
}

}  // namespace plat
