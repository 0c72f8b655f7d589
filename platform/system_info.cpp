/*
 * Answers the node's questions about its system through getcwd, uname, localtime_r and
 * /proc/meminfo. Each call stands alone and gives empty, zero or nullopt when the system does not
 * answer.
 */
#include "platform/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cstring>
#include <fstream>
#include <vector>

namespace plat {

std::string CurrentDirectory() {
    std::vector<char> buf(4096);
    // A path longer than 4096 bytes makes getcwd fail, so the result is empty.
    if (::getcwd(buf.data(), buf.size()) == nullptr) return {};
    return std::string(buf.data());
}

KernelVersion RunningKernelVersion() {
    KernelVersion v;
    utsname u{};
    if (::uname(&u) != 0) return v;
    // "6.1.0-18-amd64" gives 6 and 1; a release without two numbers gives zeros, never half a
    // version.
    if (std::sscanf(u.release, "%d.%d", &v.Major, &v.Minor) != 2) return KernelVersion{};
    return v;
}

std::string KernelRelease() {
    utsname u{};
    if (::uname(&u) != 0) return {};
    return std::string(u.release);
}

std::optional<int> TimeZoneMinutesWest() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return std::nullopt;
    // tm_gmtoff counts seconds east, so UTC+2 (7200) gives -120.
    return static_cast<int>(-local.tm_gmtoff / 60);
}

std::uint64_t MemAvailableBytes() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    while (in >> key >> value) {
        // Drops the line's rest (" kB") so the next pass starts at a key; the kB are turned into
        // bytes below.
        std::getline(in, unit);
        if (key == "MemAvailable:") return value * 1024u;
    }
    return 0;
}

}  // namespace plat
