/*
 * Wraps std::filesystem calls so that failures come back as false or -1 instead of exceptions,
 * passing an error code to each call. FileMinute and IsNewer compare files by the local minute of
 * their last write, turned into a MinuteNumber so the order matches the board's date numbers.
 */
#include "node/support/file_routines.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "node/support/date_routines.h"

namespace node {

namespace fs = std::filesystem;

bool FileExists(const std::string& name) {
    std::error_code ec;
    const auto st = fs::status(name, ec);
    // A name that cannot be examined counts as missing; status follows symbolic links.
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool DirExists(const std::string& name) {
    std::error_code ec;
    return fs::is_directory(name, ec);
}

std::int64_t FileLength(const std::string& name) {
    if (!FileExists(name)) return -1;
    std::error_code ec;
    const auto size = fs::file_size(name, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool CreateEmpty(const std::string& name) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    return f.is_open();
}

bool ExistsOrCreate(const std::string& name) { return FileExists(name) || CreateEmpty(name); }

bool MakePath(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // The creation's error is ignored: success is judged by whether the directory stands
    // afterwards, so an existing one gives true.
    fs::create_directories(path, ec);
    return DirExists(path);
}

bool EnsureDir(const std::string& path) { return DirExists(path) || MakePath(path); }

bool DeleteFile(const std::string& name) {
    std::error_code ec;
    // Adding the write bit first lets a read-only file be removed; a failure here is overwritten
    // by the removal's result.
    fs::permissions(name, fs::perms::owner_write, fs::perm_options::add, ec);
    // remove gives false when nothing of that name existed, so a missing file returns false.
    return fs::remove(name, ec) && !ec;
}

bool RenameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link at the target blocks the move.
    if (fs::exists(fs::symlink_status(to, ec))) return false;
    fs::rename(from, to, ec);
    return !ec;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

bool ChangeDir(const std::string& path) {
    std::error_code ec;
    fs::current_path(path, ec);
    return !ec;
}

namespace {

// The minute a file was last written, as a MinuteNumber of local time.
bool FileMinute(const std::string& name, std::int32_t& minute) {
    std::error_code ec;
    const auto written = fs::last_write_time(name, ec);
    if (ec) return false;
    const auto sys = std::chrono::file_clock::to_sys(written);
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    const std::tm* local = std::localtime(&t);  // one thread per node process
    if (local == nullptr) return false;
    minute = MinuteNumber(local->tm_hour, local->tm_min, local->tm_mday, local->tm_mon + 1, local->tm_year + 1900);
    return true;
}

}  // namespace

bool IsNewer(const std::string& first, const std::string& second) {
    if (!FileExists(first)) return false;
    if (!FileExists(second)) return true;
    std::int32_t a = 0, b = 0;
    // An unreadable time makes first not newer; two files written in the same minute compare
    // equal, so neither is newer.
    if (!FileMinute(first, a) || !FileMinute(second, b)) return false;
    return a > b;
}

std::string GetEnv(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? value : "";
}

bool GifInfo(const std::string& name, GifDetails& info) {
    std::ifstream f(name, std::ios::binary);
    unsigned char head[11];
    if (!f.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (head[0] != 'G' || head[1] != 'I' || head[2] != 'F') return false;
    info.Signature.assign(reinterpret_cast<const char*>(head), 6);
    info.Width = static_cast<std::uint16_t>(head[6] | (head[7] << 8));
    info.Height = static_cast<std::uint16_t>(head[8] | (head[9] << 8));
    // The low three bits of byte 10 give the colour count, 2 to the power of those bits plus one:
    // 7 gives 256.
    info.Colours = 1u << ((head[10] & 7) + 1);
    return true;
}

}  // namespace node
