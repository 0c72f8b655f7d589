// The caller's choice of language: the languages the board has, by their own names,
// and the switch to the one chosen.  Used by the registration of a new caller and
// by the personal settings.
#pragma once
#include <string>

namespace node {

// Takes the language letter from the next word of commandLine; without one, lists
// the board's languages and asks (the answer becomes the command line).  A letter
// whose language loads becomes the caller's language (said in that language and
// logged); any other letter is refused with a message.  An empty answer keeps the
// language as it is.  True when the language was changed.
bool ChooseLanguage(std::string& commandLine);

}  // namespace node
