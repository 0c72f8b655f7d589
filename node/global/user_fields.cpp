/*
 * Thin accessors over the current user record, used by the text and input layers.
 */
#include "node/global/user_fields.h"

#include "node/control/node_state.h"

namespace node {

bool UserHasAnsi() { return (CurrentUser.TermFlags & TERM_ANSI) != 0; }
std::uint16_t UserDailyMinutes() { return CurrentUser.DailyMinutes; }
std::uint16_t UserMinutesLeft() { return CurrentUser.MinutesLeft; }
void SetUserMinutesLeft(std::uint16_t minutes) { CurrentUser.MinutesLeft = minutes; }

char UserLanguage() {
    const char l = static_cast<char>(CurrentUserRecord()->Language);
    // Only an upper-case letter is taken; anything else, a zero byte included, falls back to 'E'.
    return l >= 'A' && l <= 'Z' ? l : 'E';
}

}  // namespace node
