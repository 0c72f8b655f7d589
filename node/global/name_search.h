// The search for a member when a typed receiver is no user: the members whose names
// begin like the typed one are listed and put into the input history, so the caller
// can pick one with the Up key.
#pragma once
#include <string>

namespace node {

// NameSearch: true when a list was shown (the caller may type the name again); false
// when nobody matched (text 703, node status back to the menus).
bool NameSearch(const std::string& name);

}  // namespace node
