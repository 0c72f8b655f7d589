/*
 * Holds the one program-wide table of calendar and number words, built from the English defaults
 * at start-up: CalendarWords reads it, ResetCalendarWords rebuilds it, and SetCalendarWord
 * overwrites single entries, cutting each text to its field size.
 */
#include "node/support/calendar_words.h"

namespace node {
namespace {

CalendarWordTable Defaults() {
    CalendarWordTable t;
    t.MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                    "July",    "August",   "September", "October", "November", "December"};
    t.DaySuffixes = {"th", "st", "nd", "rd", "th", "th", "th", "th", "th", "th"};
    t.UnitWords = {"second", "minute", "hour"};
    return t;
}

CalendarWordTable g_words = Defaults();

// Keeps at most max characters; a shorter text is kept whole.
std::string Cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, max)); }

}  // namespace

const CalendarWordTable& CalendarWords() { return g_words; }

void ResetCalendarWords() { g_words = Defaults(); }

bool SetCalendarWord(int code, std::string_view text) {
    if (code >= 1 && code <= 12) {
        g_words.MonthNames[static_cast<std::size_t>(code - 1)] = Cut(text, MonthNameMax);
    } else if (code == 13) {
        // A short line keeps the separators it does not give.
        if (text.size() >= 1) g_words.ThousandsSeparator = text[0];
        if (text.size() >= 2) g_words.DecimalPoint = text[1];
    } else if (code >= 20 && code <= 29) {
        // Code 21 sets index 1, the suffix of days whose last digit is 1.
        g_words.DaySuffixes[static_cast<std::size_t>(code - 20)] = Cut(text, DaySuffixMax);
    } else if (code >= 30 && code <= 32) {
        g_words.UnitWords[static_cast<std::size_t>(code - 30)] = Cut(text, UnitWordMax);
    } else {
        // Codes 14 to 19 and any code above 32 land here and leave the table as it was.
        return false;
    }
    return true;
}

}  // namespace node
