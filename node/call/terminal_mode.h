// The waiting screen's terminal mode: the sysop talks to the modem directly and can
// send and receive files with it.
#pragma once

namespace node {

// Runs until the sysop presses Alt+X.
void ModemTerminal();

}  // namespace node
