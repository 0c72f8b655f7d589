// Faults that end the process (a bad memory access, a division by zero, an abort):
// the node's error trap gets them as one call, on a stack of its own, after the
// terminal has been given its settings back.
#pragma once

namespace plat {

enum class Fault { MemoryAccess, Arithmetic, IllegalInstruction, Abort };

// Installs handler for the fatal signals.  The handler must not return; a second
// fault inside it, or a handler that hangs for more than limitSeconds, ends the
// process by the signal's default action.
void InstallFaultHandler(void (*handler)(Fault), unsigned limitSeconds);

// Ends the process at once with the exit code (no clean-up runs: used after a fault).
[[noreturn]] void ExitNow(int code);

}  // namespace plat
