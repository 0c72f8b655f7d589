// The sysop's editor of the local user register: one user at a time on a full screen,
// stepping through the register with the cursor keys, or one change of the added area
// rights of every user at once.  The rights edited are those of the users'
// registrations in the current area.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// The letters of the set rights bits in the order R W U D O A S.
std::string RightsToLetters(std::uint8_t rights);
// The rights whose letters occur anywhere in text (either case); other characters are
// ignored.
std::uint8_t LettersToRights(std::string_view text);

// The name a user gets when marked killed (the name brought to 25 characters and
// "(RiP)" appended) and back when the mark is cleared.
std::string KilledName(std::string_view name);
std::string RevivedName(std::string_view name);

// Sysop menu word 914: asks a name, then edits that user (record 0 when no user has
// the name); ALL runs ChangeAllUsers.
void EditUsers();
// Sets the added access of every user but record 0 in the current area.
void ChangeAllUsers();

}  // namespace node
