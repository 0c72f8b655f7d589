// One call from the connect to the hang-up: the caller's identification, the
// registration of a new caller, the steps after login, and the logoff.
#pragma once
#include <string>

namespace node {

// ZMain.Login: runs one call; returns when the caller has gone.
void Login();
// ZMain.LogOn: true when a caller is identified and gave the right password.
bool LogOn();
// ZMain.Register: fills and appends a new caller's record; false when the caller
// went away before the record was written (nothing is written then).
bool Register();
// ZMain.PostLogOn: the steps between the login and the first menu.
void PostLogOn();
// ZMain.LogOff.
void LogOff(bool hangUp);

// True when MAIN/DENYUSER.LST has a line matching name ("*" and "?" wildcards).
bool NameDenied(const std::string& name);

// Runs the script of a call event (B!LOGIN, A!REG.E ...) when the board has it; a
// missing script is simply not run.
void RunEventScript(const std::string& name);
// Null for a call: the script interpreter runs the scripts found.  A test may put a
// recorder here that gets the file of every script found instead.
extern bool (*ScriptRunner)(const std::string& fileName);

}  // namespace node
