// A fresh directory for one test, removed with everything in it afterwards.
#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// Removes a directory tree that a process may still be removing a file from (the keeper
// of a board's shared port removes its socket as it ends).
void RemoveTree(const std::filesystem::path& path);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
