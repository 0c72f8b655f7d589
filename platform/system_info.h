// What the node asks the operating system about itself at start: the current
// directory, the kernel's version and the memory available.
#pragma once
#include <cstdint>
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

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
std::uint64_t MemAvailableBytes();

}  // namespace plat
