/*
 * Directory helpers over POSIX calls: listing entries with the attributes the board looks at,
 * finding a file by name in either letter case, locating the running program, checking and setting
 * the mode of plain files, and emptying a directory. ListDirectory, IsPlainFileNoFollow and
 * GiveBoardFileMode use lstat, so a link never counts as what it points to. FindFileNoCase uses
 * stat, so there a link to a file counts as a file. ProcessUmask reads the umask once and keeps
 * it.
 */
#include "platform/dir_list.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace plat {

std::vector<DirListEntry> ListDirectory(const std::string& dir) {
    std::vector<DirListEntry> out;
    // closedir runs on every way out, including the early returns.
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return out;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // An entry gone between readdir and lstat is left out. lstat makes a link to a directory
        // no Directory.
        if (::lstat((dir + "/" + name).c_str(), &st) != 0) continue;
        DirListEntry entry;
        entry.Name = name;
        entry.Directory = S_ISDIR(st.st_mode);
        entry.Hidden = name[0] == '.';
        // Only the owner's write bit counts; group and other bits are ignored.
        entry.ReadOnly = (st.st_mode & S_IWUSR) == 0;
        out.push_back(std::move(entry));
    }
    return out;
}

namespace {

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Only A to Z fold; bytes above 127 must match exactly.
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string FindFileNoCase(const std::string& dir, std::string_view name) {
    // Names that could leave dir are refused before any lookup.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return {};
    const std::string base = dir.empty() ? std::string(".") : dir;
    const std::string exact = base + "/" + std::string(name);
    // The exact name is tried first, so the common case needs no scan of the directory.
    if (IsFile(exact)) return std::string(name);
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(base.c_str()), ::closedir);
    if (!d) return {};
    while (const dirent* e = ::readdir(d.get())) {
        const std::string_view found = e->d_name;
        // When several names differ only in case, readdir's order decides which one is returned.
        if (SameNoCase(found, name) && IsFile(base + "/" + std::string(found))) return std::string(found);
    }
    return {};
}

std::string ExecutablePath() {
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, hence the room kept for one and the assignment below.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    char real[PATH_MAX];
    // When realpath fails, the link's text is returned as it is.
    if (::realpath(buf, real) == nullptr) return std::string(buf, static_cast<std::size_t>(n));
    return real;
}

bool IsPlainFileNoFollow(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

mode_t ProcessUmask() {
    static const mode_t mask = [] {
        // The umask can only be read by setting it, so it is set and put back; the static runs
        // this once.
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

}  // namespace

bool GiveBoardFileMode(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Under umask 022 this is 0666 & ~022 = 0644.
    const mode_t wanted = 0666 & ~ProcessUmask();
    // The comparison covers setuid, setgid and sticky bits too, so any of them forces the chmod.
    if ((st.st_mode & 07777) == wanted) return true;
    return ::chmod(path.c_str(), wanted) == 0;
}

bool RemoveDirContents(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    bool all = true;
    // An error opening or advancing the iterator ends the loop and makes the result false; a
    // missing dir gives false, an empty one true.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code gone;
        fs::remove_all(it->path(), gone);  // does not follow links
        // A failed removal is recorded, and the loop goes on with the remaining entries.
        if (gone) all = false;
    }
    return all && !ec;
}

}  // namespace plat
