// Listing a directory's entries with the attributes the board looks at, and where the
// running program's own file lies.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct DirListEntry {
    std::string Name;
    bool Directory = false;  // a directory itself, not a link to one
    bool Hidden = false;     // the name begins with "."
    bool ReadOnly = false;   // the owner may not write it
    // A directory with no other attribute: what a walk of the disk descends into.
    bool PlainDirectory() const { return Directory && !Hidden && !ReadOnly; }
};

// The entries of dir except "." and "..", in the order the file system gives them;
// empty when it cannot be listed.
std::vector<DirListEntry> ListDirectory(const std::string& dir);

// The name a file (not a directory) has in dir when it is asked for as `name`, the
// way callers and DOS-era lists name files: an exact match first, else the first
// entry whose name equals it with letters A-Z taken in either case.  Empty when dir
// holds no such file, or when name is empty or holds a "/" (it must name a file in
// dir itself, never one elsewhere).
std::string FindFileNoCase(const std::string& dir, std::string_view name);

// A plain file of its own: not a link (whatever it points to), not a directory, no
// device or pipe.
bool IsPlainFileNoFollow(const std::string& path);

// Gives a plain file (never a link) the mode the board's own files get: read and
// write as the process's umask allows (0644 under the usual umask), never execute,
// setuid, setgid or sticky bits, whatever mode it arrived with.  False when path is
// no plain file or its mode cannot be set.
bool GiveBoardFileMode(const std::string& path);

// Removes everything dir holds (folders with their contents; links themselves, never
// what they point to) and keeps dir.  False when something could not be removed.
bool RemoveDirContents(const std::string& dir);

// The absolute path of the running program's file with links resolved; empty when
// unknown.
std::string ExecutablePath();

}  // namespace plat
