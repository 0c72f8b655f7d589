// Whether a process named in a shared record still lives: its id and the moment it
// started, which together name one process even after the id has been given again.
#pragma once
#include <cstdint>

namespace plat {

// This process's id.
std::uint32_t OwnProcessId();
// When the process started (clock ticks since boot); 0 when it is not there.
std::uint64_t ProcessStartTime(std::uint32_t pid);
// The process pid, started at start (0: any start), runs (and is no zombie).
bool ProcessLives(std::uint32_t pid, std::uint64_t start);

}  // namespace plat
