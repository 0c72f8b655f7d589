// The utility menu: the caller's own settings in the user record.  Every command
// takes its values from the words that follow it on the command line and asks only
// for what is missing.  Changes stay in the caller's record until logoff writes it,
// except a new name, which is written at once.
#pragma once
#include <string>

namespace node {

// Runs the utility-menu command of word; false when word is none of them.
bool PersonalSettingsCommand(const std::string& word);

// The single commands (word 930 and so on).
void ShowSettings();
void ChangeAddress();
void ChangePhones();
void ChangeScreenSize();
void ToggleBackground();
void ToggleAnsi();
// The characters for the caller's terminal: IBM code page 437, UTF-8, plain ASCII or
// as the connect test finds them.
void ChooseCharacters();
void ChangePassword();
void ChangeClearFlags();
void ChangeGraphicsFlags();
void ChangeLogonFlags();
void ChangeProtocol();
void ChangeArchiveFormat();
void ChangeUserName();

// The words still on the command line, taken off it, one blank between two: the
// value of a command whose value has several words (an address, a name).
std::string RestOfLine();

// True while the caller is there and the call has not been ended for inactivity or
// used-up time; an answer read after that is not the caller's.
bool SettingsCallGoesOn();

}  // namespace node
