#include "platform/process_life.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace plat {
namespace {

// The state letter and the start time of /proc/<pid>/stat; false when there is none.
bool ReadStat(std::uint32_t pid, char& state, std::uint64_t& start) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(f, line)) return false;
    // The name in parentheses may hold blanks and parentheses: fields follow the last ")".
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    // Field 3 is the state, field 22 the start time.
    for (int n = 3; n <= 22 && rest >> field; ++n) {
        if (n == 3) state = field.empty() ? '?' : field[0];
        if (n == 22) {
            start = std::strtoull(field.c_str(), nullptr, 10);
            return true;
        }
    }
    return false;
}

}  // namespace

std::uint32_t OwnProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::uint64_t ProcessStartTime(std::uint32_t pid) {
    char state = 0;
    std::uint64_t start = 0;
    return ReadStat(pid, state, start) ? start : 0;
}

bool ProcessLives(std::uint32_t pid, std::uint64_t start) {
    char state = 0;
    std::uint64_t started = 0;
    if (pid == 0 || !ReadStat(pid, state, started)) return false;
    if (state == 'Z' || state == 'X') return false;
    return start == 0 || start == started;
}

}  // namespace plat
