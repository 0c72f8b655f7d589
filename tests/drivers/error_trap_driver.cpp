// A node that meets a run-time error, for the error trap's tests.  Run in a board
// root as "error_trap_driver <node> <how>": it installs the trap as the node does,
// draws a waiting screen on its console, writes a procedure trace in debug mode, and
// then fails the way <how> says:
//   IO     a board file that cannot be opened (a real read of the node's files)
//   SEGV   an invalid memory access
//   FPE    an arithmetic fault
//   THROW  an error nobody catches
//   ONCE   the IO error on the first run in this directory; on a later run the node
//          is taken down (TAKEDOWN.<node>, exit code 1), as LUMA.CMD expects
// Every run appends a line to RUNS.
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/direct_record_file.h"
#include "node/global/error_trap.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "platform/console.h"
#include "platform/system_info.h"

int main(int argc, char** argv) {
    plat::ConsoleStart();
    node::InstallErrorTrap();
    const std::string how = argc > 2 ? luma::UpCase(argv[2]) : "IO";
    node::NodeNumber = static_cast<std::uint16_t>(argc > 1 ? node::StrToInt(argv[1]) : 1);
    node::SystemDir = plat::CurrentDirectory();
    node::BuildPaths(node::SystemDir, "");
    node::DebugMode = true;
    if (std::FILE* f = std::fopen("RUNS", "ab")) {
        std::fputs((how + "\n").c_str(), f);
        std::fclose(f);
    }

    node::Trace("");
    node::Trace("ZMain.TakeUpNode");
    plat::ConsoleWrite("\x1B[2J\x1B[1;1H\x1B[1;37mWaiting for caller\x1B[0m\r\n");
    node::Trace("ZMain.Connect");

    if (how == "ONCE" && node::FileExists("CRASHED")) {
        node::CreateEmpty("TAKEDOWN." + node::IntToStr(node::NodeNumber));
        return 1;
    }
    if (how == "ONCE") node::CreateEmpty("CRASHED");
    // Raised rather than provoked, so that the sanitizer builds see the same fault.
    if (how == "SEGV") std::raise(SIGSEGV);
    if (how == "FPE") std::raise(SIGFPE);
    if (how == "THROW") throw std::runtime_error("nobody catches this");
    node::DirectRecordFile missing("MAIN/NOSUCH.CFG", 128);
    std::printf("not reached: %d\n", static_cast<int>(missing.Count()));
    return 0;
}
