#include "platform/dir_list.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace plat {

std::vector<DirListEntry> ListDirectory(const std::string& dir) {
    std::vector<DirListEntry> out;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return out;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::lstat((dir + "/" + name).c_str(), &st) != 0) continue;
        DirListEntry entry;
        entry.Name = name;
        entry.Directory = S_ISDIR(st.st_mode);
        entry.Hidden = name[0] == '.';
        entry.ReadOnly = (st.st_mode & S_IWUSR) == 0;
        out.push_back(std::move(entry));
    }
    return out;
}

std::string ExecutablePath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    char real[PATH_MAX];
    if (::realpath(buf, real) == nullptr) return std::string(buf, static_cast<std::size_t>(n));
    return real;
}

}  // namespace plat
