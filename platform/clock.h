// Time sources: the millisecond counter and the local date and time.
#pragma once
#include <cstdint>
#include <optional>

namespace plat {

// Milliseconds from a fixed point, truncated to 32 bits (it wraps, as the old counter did).
std::uint32_t NowMs();
// Milliseconds from start to NowMs(), correct across one wrap of the counter.
std::uint32_t ElapsedMs(std::uint32_t start);
// Gives up the processor for ms milliseconds; 0 gives up only the rest of the time
// slice.
void SleepMs(std::uint32_t ms);

struct LocalDateTime {
    int Year = 0;       // four digits
    int Month = 0;      // 1..12
    int Day = 0;        // 1..31
    int Hour = 0;       // 0..23
    int Minute = 0;
    int Second = 0;
    int Hundredths = 0;
    int Weekday = 0;    // 0 Sunday .. 6 Saturday
};

LocalDateTime LocalNow();

// Tests pin the clocks: a fixed local time, and a millisecond counter that only
// moves when the test moves it (SleepMs then advances it instead of sleeping).
void SetFakeLocalTime(std::optional<LocalDateTime> when);
void SetFakeMs(std::optional<std::uint32_t> ms);
bool FakeMsActive();

}  // namespace plat
