// The one form of a user's name.  What a caller types at the login prompt, what his
// terminal program sends in its handshake and what he gives as a new name all pass
// here before the register is searched or written: blanks inside collapsed to one,
// none at the ends, nice case, at most 30 characters.  Letters of the code page stay
// letters, whether they arrive as code page bytes or as UTF-8; control bytes and
// other characters no name holds make the name unusable.
#pragma once
#include <string>
#include <string_view>

namespace node {

// The stored form of given in name; false (name empty) when given holds a control
// byte or a character that is no letter, digit or punctuation of a name, or nothing
// but blanks.
bool NormalUserName(std::string_view given, std::string& name);

// True when name (stored form) is a word of the board that no caller may log in or
// register with: "All" and the language's word for all, the network request user.
bool ReservedUserName(std::string_view name);

// True when name is the sysop's name of the main configuration, in any case and
// spacing.
bool IsSysopName(std::string_view name);

// True when name (stored form) is the sysop's name in any case and spacing, but not
// the name itself as the configuration stores it (in any case).
bool IsSysopLookAlike(std::string_view name);

// True when MAIN/DENYUSER.LST has a line matching name ("*" and "?" wildcards).
bool NameDenied(const std::string& name);

}  // namespace node
