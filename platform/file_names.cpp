/*
 * Stat-based existence tests and whole-file create and remove on names; an empty name counts as
 * absent.
 */
#include "platform/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace plat {

bool FileExists(const std::string& name) {
    struct stat st{};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirExists(const std::string& name) {
    struct stat st{};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateEmptyFile(const std::string& name) {
    // O_TRUNC empties an existing file; a new one gets 0666 less the umask.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool RemoveFile(const std::string& name) {
    // A file already missing counts as removed.
    return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

}  // namespace plat
