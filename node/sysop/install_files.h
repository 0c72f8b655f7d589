// The sysop's installation of files that already lie on disk into the current file
// area: every file of the disk folders of chosen directories (normal install), or the
// files of a CD-ROM folder, entered with a pointer to their place on the CD.  The
// descriptions come from the sysop, with a DESCRIPT.ION-style file as the defaults.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace node {

// The files of one disk folder as the install works through them.
struct FileTableEntry {
    std::string Name;
    bool NameUsed = false;   // another directory of the area has an entry of that name
    bool Installed = false;  // the entry is already there (this directory, or on a CD)
};
// Files taken in one pass; a folder with more is taken in several passes.
inline constexpr std::size_t kFileTableSize = 2048;

// The names of the installable files in path, in the order the file system lists
// them: plain files (not folders, not hidden), not the description file itself (in
// any case), with names of at most 12 characters that carry no path.
std::vector<std::string> InstallableNames(const std::string& path, std::string_view descFileName);

// Marks the names of the table that the area has an entry for: installed when that
// entry is in directory dirNo (or, for a normal install, on a CD-ROM), else used.
// Names are compared without case.
void MarkPreinstalled(std::vector<FileTableEntry>& table, std::int32_t dirNo);

// The description of name in the description file: the rest of the line whose first
// word is name (either case), blanks around it removed; empty when there is none.
std::string DescriptionFromFile(const std::string& descFile, std::string_view name);

// The folder a typed CD-ROM directory names ("E:\\GAMES" is DRIVES/E/GAMES of the
// board); empty when the answer has no drive letter or leads out of the drive's folder.
std::string CdromFolder(std::string_view typed);

// Sysop menu word 956.
void InstallFiles();

}  // namespace node
