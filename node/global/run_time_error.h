// Run-time errors: an input/output failure the code does not expect ends the node
// through the error trap.
#pragma once
#include <string_view>

namespace node {

// Run-time error numbers.
enum RunTimeErrorNumber : int {
    ErrFileNotFound = 2,
    ErrAccessDenied = 5,
    ErrDiskRead = 100,
    ErrDiskWrite = 101,
    ErrFileNotOpen = 103,
    ErrDivisionByZero = 200,
    ErrHeapOverflow = 203,
    ErrGeneralProtection = 216,
    ErrUnhandledException = 217,
};

// Ends the process with run-time error number through the error trap: the console
// shows "Runtime error <n>" and what failed, the screen is kept in Z&ZERROR.SCR, the
// logs get the error with the node number (unless writing the logs is what failed),
// and LUMA.CMD then takes the node up again.
[[noreturn]] void RunTimeError(int number, std::string_view what);

}  // namespace node
