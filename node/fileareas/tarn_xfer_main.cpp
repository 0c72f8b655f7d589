// tarn-xfer: the board's transfer driver (see transfer_driver.h).  Exits with the
// transfer program's exit code; 2 for words it does not understand, 127 when the
// program cannot be run.
#include <cstdio>

#include "node/fileareas/transfer_driver.h"
#include "platform/exec_program.h"

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    const node::DriverCommand c = node::DriverCommandFor(words);
    if (c.Args.empty()) {
        std::fprintf(stderr, "tarn-xfer: %s\n", c.Problem.c_str());
        return 2;
    }
    const int error = plat::ExecProgram(c.Args, c.WorkDir);
    std::fprintf(stderr, "tarn-xfer: cannot run %s (error %d)\n", c.Args[0].c_str(), error);
    return 127;
}
