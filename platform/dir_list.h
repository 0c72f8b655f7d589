// Listing a directory's entries with the attributes the board looks at, and where the
// running program's own file lies.
#pragma once
#include <string>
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

// The absolute path of the running program's file with links resolved; empty when
// unknown.
std::string ExecutablePath();

}  // namespace plat
