// Waiting for input on several descriptors at once, so an idle node sleeps in the
// kernel instead of polling in a loop.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace plat {

// Waits until one of the descriptors (negative ones are ignored) has input, or ms
// milliseconds have passed; true when input waits.  With the fake millisecond
// counter of the tests active it only advances that counter.  A descriptor whose
// other side is gone does not end the wait early (it would answer at once for ever).
bool WaitForInput(std::initializer_list<int> fds, std::uint32_t ms);
// Whether the descriptor has input (or news such as a hang-up) now, without waiting,
// whatever clock is in use.
bool InputWaiting(int fd);

}  // namespace plat
