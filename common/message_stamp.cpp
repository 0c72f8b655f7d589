/*
 * Turns a local date and time into a count of tenths of seconds, folds that count into the 32-bit
 * stamp stored in a message, and keeps successive local stamps increasing.
 */
#include "common/message_stamp.h"

#include <limits>

namespace luma {
namespace {

constexpr std::int64_t kTenthsPerDay = 864000;
constexpr std::int64_t kStampMax = std::numeric_limits<std::int32_t>::max();

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::int64_t StampTenths(const plat::LocalDateTime& when) {
    // Counting starts at the day of the month, so 1 January 1992 gives 1 day and 864000 tenths;
    // the earlier months of the year and the whole years from 1992 are then added.
    std::int64_t days = when.Day;
    for (int m = 1; m < when.Month && m <= 12; ++m) days += DaysInMonth(when.Year, m);
    for (int y = 1992; y < when.Year; ++y) days += IsLeap(y) ? 366 : 365;
    return days * kTenthsPerDay + std::int64_t{when.Hour} * 36000 + std::int64_t{when.Minute} * 600 +
           std::int64_t{when.Second} * 10 + when.Hundredths / 10;
}

std::int32_t StampOf(const plat::LocalDateTime& when) {
    const std::int64_t tenths = StampTenths(when);
    if (tenths <= kStampMax) return static_cast<std::int32_t>(tenths < 0 ? 0 : tenths);
    // Past the 32-bit limit the stamp restarts as whole seconds counted from 1: kStampMax+1 tenths
    // gives 1 and kStampMax+11 gives 2, and the result is capped at kStampMax.
    const std::int64_t seconds = (tenths - kStampMax - 1) / 10 + 1;
    return static_cast<std::int32_t>(seconds > kStampMax ? kStampMax : seconds);
}

std::int32_t NextStamp(std::int32_t now, std::int32_t lastLocal) {
    // Requiring lastLocal below kStampMax keeps lastLocal + 1 from overflowing; now 500 with
    // lastLocal 500 gives 501.
    if (lastLocal > 0 && lastLocal < kStampMax && now <= lastLocal) return lastLocal + 1;
    return now;
}

}  // namespace luma
