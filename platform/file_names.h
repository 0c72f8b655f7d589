// Existence tests and simple whole-file operations on board file names.
#pragma once
#include <string>

namespace plat {

// A regular file (or anything but a directory) of that name exists.
bool FileExists(const std::string& name);
// A directory of that name exists.
bool DirExists(const std::string& name);
// Creates the file empty, or empties it; true when that worked.
bool CreateEmptyFile(const std::string& name);
// Removes the file; true when it is gone afterwards.
bool RemoveFile(const std::string& name);

}  // namespace plat
