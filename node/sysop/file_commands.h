// The sysop's work on the entries of the current file area, chosen by a directory
// mask and a file mask: descriptions edited one file after the other, files marked
// deleted one after the other, and the full-screen file editor, which also moves
// marked files to another directory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/dir_records.h"

namespace node {

// The masks of a file command: the directory mask ("?" shows the directory list and
// asks again; a mask other than "*" gets "*" appended) and the file mask, both
// upper-cased, taken from the command line or asked.  False when either is empty.
bool AskFileMasks(std::string_view dirPrompt, std::string_view filePrompt, std::string& dirMask,
                  std::string& fileMask);

// The positions in the directory file of the entries chosen by the masks, directory by
// directory ("Scanning <name> ..." shown for each).
std::vector<std::int32_t> ChosenEntries(const std::string& dirMask, const std::string& fileMask);

// The entry at position recNo when it still holds name: another node's maintenance may
// have moved entries meanwhile, and the entry is then looked up by its name.
bool RereadEntry(::DirEntry& entry, std::int32_t recNo, const std::string& name);

// The directory numbered dirNo of the current area.
bool DirectoryOf(std::int32_t dirNo, ::DirCfg& dir);

// The default description of an entry from its directory's description file.
std::string DefaultDescription(const ::DirEntry& entry);

// Asks whether to delete the files of the entries marked deleted too, then removes
// the entries and rebuilds the indexes.
void RemoveDeletedEntries();

// Sysop menu words 946, 957 and 983.
void EditDescriptions();
void DeleteFiles();
void FileEditor();

}  // namespace node
