/*
 * Checks the message stamp. StampOf counts tenths of a second from the start of 31 December 1991,
 * so midnight on 1 January 1992 is one day, 864000. Once that count passes 31 bits, it goes on in
 * whole seconds and still rises. StampTenths gives the raw tenths count, and NextStamp picks a
 * stamp above the newest one stored.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "common/message_stamp.h"

namespace {

plat::LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int c = 0) {
    plat::LocalDateTime t;
    t.Year = y;
    t.Month = mo;
    t.Day = d;
    t.Hour = h;
    t.Minute = mi;
    t.Second = s;
    t.Hundredths = c;
    return t;
}

// Worked: 1 March 1992 is 31 + 29 days after 1 January, so it is day 61. Hundredths 45 become 4
// tenths. The last case ends day 1828 (five years with two leap days) one tenth short.
TEST(MessageStamp, CountsTenthsFromTheLastDayOf1991) {
    struct Case {
        plat::LocalDateTime when;
        std::int32_t stamp;
    } cases[] = {
        {At(1992, 1, 1), 864000},
        {At(1992, 3, 1), 61 * 864000},
        {At(1993, 1, 2, 12), 368 * 864000 + 432000},
        {At(1992, 1, 1, 1, 2, 3, 45), 864000 + 36000 + 1200 + 30 + 4},
        {At(1996, 12, 31, 23, 59, 59, 99), (5 * 365 + 3) * 864000 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(luma::StampOf(c.when), c.stamp);
}

TEST(MessageStamp, GoesOnInSecondsOnceTheTenthsNoLongerFit) {
    // The tenths outgrow 31 bits on day 2485, 20 October 1998.
    const auto last = luma::StampTenths(At(1998, 10, 19, 23, 59, 59, 99));
    EXPECT_LE(last, INT32_MAX);
    EXPECT_GT(luma::StampTenths(At(1998, 10, 21)), INT32_MAX);
    const std::int32_t a = luma::StampOf(At(1998, 10, 21));
    const std::int32_t b = luma::StampOf(At(2026, 12, 12, 13, 30, 0));
    const std::int32_t c = luma::StampOf(At(2026, 12, 12, 13, 30, 1));
    const std::int32_t d = luma::StampOf(At(2066, 1, 1));
    EXPECT_GT(a, 0);
    EXPECT_LT(a, b);
    EXPECT_EQ(c, b + 1);
    EXPECT_LT(c, d);
    EXPECT_EQ(luma::StampOf(At(2026, 12, 12, 13, 30, 0, 50)), b);  // same second, same stamp
}

// The result is the clock unless the newest stamp is at or above it; in that case it is newest +
// 1.
TEST(MessageStamp, NextStampStaysAboveTheNewestLocalStamp) {
    EXPECT_EQ(luma::NextStamp(1000, 0), 1000);
    EXPECT_EQ(luma::NextStamp(1000, 999), 1000);
    EXPECT_EQ(luma::NextStamp(1000, 1000), 1001);
    EXPECT_EQ(luma::NextStamp(1000, 5000), 5001);
    EXPECT_EQ(luma::NextStamp(1000, INT32_MAX), 1000);  // nothing above: take the clock
}

}  // namespace
