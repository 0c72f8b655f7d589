/*
 * Reads the local clock through the platform layer and turns dates and times into the board's
 * texts and ordering numbers. The date texts take their month names and day suffixes from the
 * calendar word table, so they follow the loaded language. DayNumber and MinuteNumber give every
 * month 31 days, which keeps dates in order but makes their differences no real day or minute
 * counts; WeekdayOf and Seconds1970 count real calendar days.
 */
#include "node/support/date_routines.h"

#include "node/support/calendar_words.h"
#include "node/support/number_routines.h"
#include "platform/clock.h"

namespace node {

namespace {
// Days before the first of each month, the common year in row 0 and the leap year in row 1.
constexpr int CumulativeDays[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};
}  // namespace

void GetDate(int& year, int& month, int& day) {
    const auto now = plat::LocalNow();
    year = now.Year;
    month = now.Month;
    day = now.Day;
}

void GetTime(int& hour, int& minute) {
    const auto now = plat::LocalNow();
    hour = now.Hour;
    minute = now.Minute;
}

std::string FormatDate(int year, int month, int day) {
    const auto& words = CalendarWords();
    // Day 22 gives digit 2 and its suffix, day 12 gives 0; the double modulo keeps a negative day
    // inside 0..9.
    const int digit = (day >= 10 && day <= 19) ? 0 : ((day % 10) + 10) % 10;
    if (month < 1 || month > 12) month = 1;
    return IntToStr(day) + words.DaySuffixes[static_cast<std::size_t>(digit)] + " " +
           words.MonthNames[static_cast<std::size_t>(month - 1)] + " " + IntToStr(year);
}

std::string FormatTimeAndDate(int year, int month, int day, int hour, int minute) {
    return IntToStr(hour, 2) + ":" + IntToStr(minute, 2) + " " + FormatDate(year, month, day);
}

std::string FormatHM(std::int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int32_t hours = seconds / 3600;
    const std::int32_t minutes = seconds % 3600 / 60;
    auto two = [](std::int32_t v) { return v < 10 ? "0" + IntToStr(v) : IntToStr(v); };
    return two(hours) + ":" + two(minutes);
}

std::int32_t SecondsOfDay() {
    const auto now = plat::LocalNow();
    return now.Hour * 3600 + now.Minute * 60 + now.Second;
}

std::int32_t SecondsSince(std::int32_t start, std::int32_t now) {
    std::int32_t d = now - start;
    // Crossing midnight: from 86340 (23:59) to 60 (00:01) gives -86280, then 120.
    if (d < 0) d += 86400;
    return d;
}

std::int32_t DayNumber(int day, int month, int year) {
    if (year < 100) year += year >= 80 ? 1900 : 2000;
    // 1 January 1994 gives 31 + 1 + 741768 - 15664 = 726136; a 372-day year keeps 31 December (403
    // past the year's base) below 1 January of the next year (404).
    return month * 31 + day + year * 372 - 15664;
}

std::int32_t MinuteNumber(int hour, int minute, int day, int month, int year) {
    return (year - 1980) * 535680 + month * 44640 + day * 1440 + hour * 60 + minute;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int WeekdayOf(int year, int month, int day) {
    if (month < 1 || month > 12) month = 1;
    // Days from 1 March of year 0 in the proleptic Gregorian calendar: counting from
    // March puts the leap day at the end of the counted year.
    const int y = month <= 2 ? year - 1 : year;
    const int m = month <= 2 ? month + 9 : month - 3;
    // 1 January 2000 counts as month 10 of 1999, giving 730425 days; (730425 + 2) % 7 is 5, a
    // Saturday.
    const std::int64_t days = 365LL * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
    // 1 March of year 0 was a Wednesday (2 counted from Monday).
    return static_cast<int>(((days + 2) % 7 + 7) % 7);
}

std::uint32_t Seconds1970() {
    const auto now = plat::LocalNow();
    std::uint32_t days = 0;
    for (int y = 1970; y < now.Year; ++y) days += IsLeap(y) ? 366 : 365;
    const int month = (now.Month >= 1 && now.Month <= 12) ? now.Month : 1;
    days += static_cast<std::uint32_t>(CumulativeDays[IsLeap(now.Year) ? 1 : 0][month - 1]);
    days += static_cast<std::uint32_t>(now.Day - 1);
    return days * 86400u + static_cast<std::uint32_t>(now.Hour * 3600 + now.Minute * 60 + now.Second);
}

std::uint32_t MsClock() { return plat::NowMs(); }
std::uint32_t MsSince(std::uint32_t start) { return plat::ElapsedMs(start); }

}  // namespace node
