// Simple file operations on names the node builds (board root relative or absolute).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// A file (not a directory) of that name exists.
bool FileExists(const std::string& name);
// A directory of that name exists.
bool DirExists(const std::string& name);
// Size in bytes; -1 when there is no such file.
std::int64_t FileLength(const std::string& name);
// Creates the file or empties it; true when that worked.
bool CreateEmpty(const std::string& name);
// FileExists, else CreateEmpty.
bool ExistsOrCreate(const std::string& name);
// Creates every missing directory along the path; false when one cannot be made.
bool MakePath(const std::string& path);
// DirExists, else MakePath.
bool EnsureDir(const std::string& path);
// Makes the file writable and deletes it; true when it is gone.
bool DeleteFile(const std::string& name);
// Moves a file to a new name; false when the target exists or the move fails.
bool RenameFile(const std::string& from, const std::string& to);
// Moves a file to a new name in one step, replacing a file of that name; false when
// the move fails.
bool ReplaceFile(const std::string& from, const std::string& to);
// Copies a file, replacing an existing target.
bool CopyFile(const std::string& from, const std::string& to);
// Makes the directory current.
bool ChangeDir(const std::string& path);
// True when first exists and second does not, or both exist and first was written in
// a later minute (local time).
bool IsNewer(const std::string& first, const std::string& second);
// The value of an environment variable; empty when it is not set.
std::string GetEnv(std::string_view name);

// What the file lists show of a GIF picture.
struct GifDetails {
    std::string Signature;  // "GIF87a", "GIF89a"
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint32_t Colours = 0;
};
// Reads the head of a file; false when it is shorter than 11 bytes or no GIF.
bool GifInfo(const std::string& name, GifDetails& info);

}  // namespace node
