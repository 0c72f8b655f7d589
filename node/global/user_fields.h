// The few fields of the current caller's user record that the text and input layers
// read and change: the terminal settings and the minutes of the day.
#pragma once
#include <cstdint>

namespace node {

// TermFlags bit 1: the caller uses ANSI graphics.
bool UserHasAnsi();
// Minutes allowed per day, and what is left of them today.
std::uint16_t UserDailyMinutes();
std::uint16_t UserMinutesLeft();
void SetUserMinutesLeft(std::uint16_t minutes);
// The caller's language letter, "E" when the record holds none.
char UserLanguage();

}  // namespace node
