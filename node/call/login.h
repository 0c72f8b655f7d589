// One call from the connect to the hang-up: the caller's identification, the
// registration of a new caller, the steps after login, and the logoff.
#pragma once
#include <string>

#include "common/record_types.h"

namespace node {

// Resets the per-call state for a new login.
void ResetCallState();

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

// The date and time now, as user records keep them.
LumaDateTime NowStamp();


// Runs the script of a call event (B!LOGIN, A!REG.E ...) when the board has it; a
// missing script is simply not run.
void RunEventScript(const std::string& name);
}  // namespace node
