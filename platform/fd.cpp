/*
 * Owns a descriptor, closing it on reset, and toggles O_NONBLOCK.
 */
#include "platform/fd.h"

#include <fcntl.h>
#include <unistd.h>

namespace plat {

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool SetNonBlocking(int fd, bool on) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    int want = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    // Skips the second fcntl when the flag already matches.
    return want == flags || ::fcntl(fd, F_SETFL, want) == 0;
}

}  // namespace plat
