#include "platform/clock.h"

#include <ctime>
#include <sched.h>
#include <time.h>

namespace plat {
namespace {
std::optional<LocalDateTime> g_fakeLocal;
std::optional<std::uint32_t> g_fakeMs;
}  // namespace

std::uint32_t NowMs() {
    if (g_fakeMs) return *g_fakeMs;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

std::uint32_t ElapsedMs(std::uint32_t start) {
    // Unsigned subtraction gives the distance across one wrap as well.
    return NowMs() - start;
}

void SleepMs(std::uint32_t ms) {
    if (g_fakeMs) {
        *g_fakeMs += ms;
        return;
    }
    if (ms == 0) {
        // A pause of no length only gives up the rest of the time slice; a timed sleep
        // of zero would wait for the timer's slack (some 50 us) on every call.
        sched_yield();
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

LocalDateTime LocalNow() {
    if (g_fakeLocal) return *g_fakeLocal;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    localtime_r(&ts.tv_sec, &t);
    LocalDateTime d;
    d.Year = t.tm_year + 1900;
    d.Month = t.tm_mon + 1;
    d.Day = t.tm_mday;
    d.Hour = t.tm_hour;
    d.Minute = t.tm_min;
    d.Second = t.tm_sec;
    d.Hundredths = static_cast<int>(ts.tv_nsec / 10000000L);
    d.Weekday = t.tm_wday;
    return d;
}

void SetFakeLocalTime(std::optional<LocalDateTime> when) { g_fakeLocal = when; }
void SetFakeMs(std::optional<std::uint32_t> ms) { g_fakeMs = ms; }
bool FakeMsActive() { return g_fakeMs.has_value(); }

}  // namespace plat
