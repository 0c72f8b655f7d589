// The calendar and number words of the date and number routines: month names, day
// suffixes, the thousands and decimal separators and the duration unit words.  They
// start with English defaults; the language loader replaces whatever its file gives.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace node {

struct CalendarWordTable {
    std::array<std::string, 12> MonthNames;  // at most 12 characters each
    char ThousandsSeparator = ',';
    char DecimalPoint = '.';
    std::array<std::string, 10> DaySuffixes;  // by the day's last digit, at most 4 each
    std::array<std::string, 3> UnitWords;     // second, minute, hour; at most 16 each
};

inline constexpr std::size_t MonthNameMax = 12;
inline constexpr std::size_t DaySuffixMax = 4;
inline constexpr std::size_t UnitWordMax = 16;

// The program-wide words (defaults until a language sets them).
const CalendarWordTable& CalendarWords();

// Puts every word back to its English default.
void ResetCalendarWords();

// Sets the word of a language file's C code (the two digits after the "C"): 1..12 a
// month name, 13 the separators, 20..29 a day suffix, 30..32 a unit word.  Texts are
// cut to their field size.  False for any other code, which changes nothing.
bool SetCalendarWord(int code, std::string_view text);

}  // namespace node
