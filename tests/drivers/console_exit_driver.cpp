// Takes the console into raw mode, then leaves the way its argument says:
// "exit" (normal end), "term" (killed by a signal), "abort", "segv" (a fault).
// It prints "raw" once the terminal is in raw mode, then a line of box characters.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

int main(int argc, char** argv) {
    plat::ConsoleStart();
    plat::ConsoleWrite(plat::ConsoleIsTerminal() ? "raw\r\n" : "headless\r\n");
    plat::ConsoleWrite("\x1B[1;33m\xC9\xCD\xBB \x9B\x1B[0m\r\n");
    const char* how = argc > 1 ? argv[1] : "exit";
    if (std::strcmp(how, "term") == 0) std::raise(SIGTERM);
    if (std::strcmp(how, "abort") == 0) std::abort();
    if (std::strcmp(how, "segv") == 0) std::raise(SIGSEGV);
    return 0;
}
