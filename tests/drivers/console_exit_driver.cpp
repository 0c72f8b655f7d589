// Takes the console into raw mode, then leaves the way its argument says:
// "exit" (normal end), "term" (killed by a signal), "abort", "segv" (a fault).
// It prints "raw" once the terminal is in raw mode, then a line of box characters.
// "program <command>" makes the terminal its own first (as a login terminal is), runs
// the command on it through the command processor, and prints the command's exit
// code and whether the terminal is raw again.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"

int main(int argc, char** argv) {
    const bool program = argc > 2 && std::strcmp(argv[1], "program") == 0;
    if (program) {
        ::setsid();
        ::ioctl(STDIN_FILENO, TIOCSCTTY, 0);
    }
    plat::ConsoleStart();
    plat::ConsoleWrite(plat::ConsoleIsTerminal() ? "raw\r\n" : "headless\r\n");
    plat::ConsoleWrite("\x1B[1;33m\xC9\xCD\xBB \x9B\x1B[0m\r\n");
    if (program) {
        const int code = plat::ConsoleRunProgram({"/bin/sh", "-c", argv[2]}, "");
        termios t{};
        ::tcgetattr(STDIN_FILENO, &t);
        plat::ConsoleWrite("code=" + std::to_string(code) + ((t.c_lflag & ICANON) ? " cooked" : " raw") + "\r\n");
        return 0;
    }
    const char* how = argc > 1 ? argv[1] : "exit";
    if (std::strcmp(how, "term") == 0) std::raise(SIGTERM);
    if (std::strcmp(how, "abort") == 0) std::abort();
    if (std::strcmp(how, "segv") == 0) std::raise(SIGSEGV);
    return 0;
}
