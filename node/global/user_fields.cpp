#include "node/global/user_fields.h"

#include <cstring>

#include "node/control/node_state.h"

namespace node {

namespace {

// Offsets of the fields in the 256-byte user record.
constexpr std::size_t TermFlagsAt = 188;
constexpr std::size_t DailyMinutesAt = 190;
constexpr std::size_t MinutesLeftAt = 192;

std::uint16_t Word(std::size_t at) {
    return static_cast<std::uint16_t>(CurrentUser.Bytes[at] | (CurrentUser.Bytes[at + 1] << 8));
}

}  // namespace

bool UserHasAnsi() { return (CurrentUser.Bytes[TermFlagsAt] & 0x02) != 0; }
std::uint16_t UserDailyMinutes() { return Word(DailyMinutesAt); }
std::uint16_t UserMinutesLeft() { return Word(MinutesLeftAt); }

void SetUserMinutesLeft(std::uint16_t minutes) {
    CurrentUser.Bytes[MinutesLeftAt] = static_cast<std::uint8_t>(minutes & 0xFF);
    CurrentUser.Bytes[MinutesLeftAt + 1] = static_cast<std::uint8_t>(minutes >> 8);
}

}  // namespace node
