// What the node asks the operating system about itself: the current directory, the
// kernel's version, the time zone and the memory available.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// The absolute path of the current directory; empty when it cannot be read.
std::string CurrentDirectory();

struct KernelVersion {
    int Major = 0;
    int Minor = 0;
};
// The running kernel's version (major and minor of its release); zeros when unknown.
KernelVersion RunningKernelVersion();

// The running kernel's whole release text ("6.1.0-18-amd64"); empty when unknown.
std::string KernelRelease();

// The local time zone as minutes west of UTC (UTC less local time) at this moment;
// nullopt when the system does not say.
std::optional<int> TimeZoneMinutesWest();

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
std::uint64_t MemAvailableBytes();

}  // namespace plat
