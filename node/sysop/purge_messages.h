// The sysop's clean-up of the current message area.
#pragma once

namespace node {

// Rewrites the current message area without its killed messages, those below the
// number asked, those without text and (when asked) those to or from killed local
// users; prints each number as it goes (sysop menu word 975).
void PurgeMessages();

}  // namespace node
