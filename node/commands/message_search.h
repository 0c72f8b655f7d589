// The read menu's message search: the messages whose subject or text holds a phrase,
// in the current area or in every area the caller may read, listed as the header list
// lists them.
#pragma once
#include <string_view>

namespace node {

// The phrase from the rest of the command line (asked for when there is none), then
// the areas to search (asked); every message found is one the caller may read.
void SearchMessages();

// Whether text holds phrase, letters compared without regard to case.
bool HoldsPhrase(std::string_view text, std::string_view phrase);

}  // namespace node
