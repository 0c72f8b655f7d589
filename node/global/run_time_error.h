// Run-time errors: an input/output failure the code does not expect ends the node.
#pragma once
#include <string_view>

namespace node {

// Run-time error numbers of the board's file operations.
enum RunTimeErrorNumber : int {
    ErrFileNotFound = 2,
    ErrAccessDenied = 5,
    ErrDiskRead = 100,
    ErrDiskWrite = 101,
    ErrFileNotOpen = 103,
    ErrHeapOverflow = 203,
};

// Ends the process with run-time error number (its exit code, cut to 255): the
// console shows "Runtime error <n>" and what failed, and the sysop log gets the
// error with the node number (unless writing the logs is what failed).  LUMA.CMD
// then takes the node up again.
[[noreturn]] void RunTimeError(int number, std::string_view what);

}  // namespace node
