// The error trap: a run-time error (an input/output failure the code does not
// expect, a fault, an exhausted heap, an uncaught error) ends the node here.  The
// console gets "Runtime error <n>", Z&ZERROR.SCR keeps the console's screen, the
// caller is told, the node and sysop logs get the error, the terminal gets its
// settings back, and the process ends with an exit code that makes LUMA.CMD take
// the node up again.
#pragma once
#include <string>
#include <string_view>

namespace node {

// Installs the trap for faults and uncaught errors, and connects the terminal
// layer's procedure trace and input/output error hooks.  Called once at start.
void InstallErrorTrap();

// Runs the trap for run-time error number (what says what failed, for the console
// and the node log) and ends the process.  A second error while the trap runs ends
// the process at once, with the first error's exit code.
[[noreturn]] void ErrorTrap(int number, std::string_view what);

// The exit code for an error number: the number itself where it fits a process
// exit code and means nothing else to LUMA.CMD, else 255.
int TrapExitCode(int number);

// The screen image file's name.
std::string ScreenImageFile();

}  // namespace node
