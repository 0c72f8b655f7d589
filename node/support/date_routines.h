// Dates and times of the local clock, the board's date formats and its ordering
// numbers for dates (31-day months), and the waits and the millisecond counter.
#pragma once
#include <cstdint>
#include <string>

namespace node {

void GetDate(int& year, int& month, int& day);
void GetTime(int& hour, int& minute);

// "1st January 1994": day, its suffix, the month name and the year.  Days 10..19 take
// the suffix of 0, others that of their last digit; month 0 or above 12 counts as 1.
std::string FormatDate(int year, int month, int day);
// "09:05 1st January 1994": the time in two-digit hours and minutes, a blank and the
// date as FormatDate writes it.
std::string FormatTimeAndDate(int year, int month, int day, int hour, int minute);
// Hours and minutes of a number of seconds, "hh:mm".
std::string FormatHM(std::int32_t seconds);

// Seconds since midnight, now.
std::int32_t SecondsOfDay();
// now - start in seconds of the day, across one midnight.
std::int32_t SecondsSince(std::int32_t start, std::int32_t now);

// An ordering number of a date (not a day count): years below 100 are 19xx from 80 on,
// else 20xx.
std::int32_t DayNumber(int day, int month, int year);
// An ordering number of a minute from 1980 on, with the same 31-day months.
std::int32_t MinuteNumber(int hour, int minute, int day, int month, int year);

bool IsLeap(int year);
// The weekday of a calendar date, Monday = 0 ... Sunday = 6 (Gregorian calendar).
int WeekdayOf(int year, int month, int day);
// Seconds from 1 January 1970 00:00 to the current local time.
std::uint32_t Seconds1970();

// The millisecond counter (32 bits, it wraps) and the time passed since a reading.
std::uint32_t MsClock();
std::uint32_t MsSince(std::uint32_t start);

}  // namespace node
