/*
 * Routes faults, uncaught exceptions and the terminal layer's input/output error hook into
 * ErrorTrap. ErrorTrap reports the run-time error on the console, saves the console screen to a
 * file, tells the caller, writes the logs and then ends the process. InstallErrorTrap must run
 * first so the hooks and handlers lead here. State shared between the handlers and ErrorTrap
 * records whether the trap is running, whether a fault started it, and the exit code to end with.
 */
#include "node/global/error_trap.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <new>

#include "node/control/check_line.h"
#include "node/control/node_state.h"
#include "node/files/usage_log.h"
#include "node/global/run_time_error.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/support/number_routines.h"
#include "node/terminal/terminal_hooks.h"
#include "platform/console.h"
#include "platform/fault_signals.h"

namespace node {
namespace {

// Seconds a trap may take after a fault before the process is ended regardless.
constexpr unsigned FaultTrapLimit = 10;

// Set on entry to ErrorTrap, so that an error raised while it runs ends the process at once.
bool g_inTrap = false;
bool g_fromFault = false;
// Stays 255 until ErrorTrap sets the code for the error it handles.
int g_exitCode = 255;

[[noreturn]] void Finish() {
    plat::ConsoleRestore();
    std::fflush(stdout);
    // After a fault the process ends through plat::ExitNow instead of std::exit, which would run
    // exit handlers and static destructors.
    if (g_fromFault) plat::ExitNow(g_exitCode);
    std::exit(g_exitCode);
}

void WriteScreenImage() {
    const std::string image = plat::ConsoleScreen().Bytes();
    std::ofstream out(ScreenImageFile(), std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
}

void OnFault(plat::Fault fault) {
    g_fromFault = true;
    switch (fault) {
        // ErrorTrap never returns, so no case falls through. A memory access fault leaves the
        // switch and reaches the call below.
        case plat::Fault::Arithmetic: ErrorTrap(ErrDivisionByZero, "arithmetic fault");
        case plat::Fault::Abort: ErrorTrap(ErrUnhandledException, "program aborted");
        case plat::Fault::IllegalInstruction: ErrorTrap(ErrGeneralProtection, "illegal instruction");
        case plat::Fault::MemoryAccess: break;
    }
    ErrorTrap(ErrGeneralProtection, "invalid memory access");
}

void OnTerminate() {
    int number = ErrUnhandledException;
    std::string what = "uncaught error";
    // Looks at the active exception, if any. bad_alloc becomes the heap overflow number, a
    // std::exception adds its message, and anything else keeps the generic text.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            number = ErrHeapOverflow;
            what = "out of memory";
        } catch (const std::exception& ex) {
            what += std::string(": ") + ex.what();
        } catch (...) {
        }
    }
    ErrorTrap(number, what);
}

void TraceHook(const char* name) { Trace(name); }
void IoErrorHook(std::string_view what) { ErrorTrap(ErrAccessDenied, what); }

}  // namespace

// Before the paths are built the node is still in the board root, its start directory.
std::string ScreenImageFile() {
    return SystemPaths.SystemDir.empty() ? "Z&ZERROR.SCR" : SystemPaths.SystemDir.str() + "/Z&ZERROR.SCR";
}

int TrapExitCode(int number) {
    // 0 and 1 are the node's own ends; 126 and 127 tell LUMA.CMD the program cannot run.
    if (number < 2 || number > 255 || number == 126 || number == 127) return 255;
    return number;
}

void InstallErrorTrap() {
    Hooks.Trace = &TraceHook;
    Hooks.IoError = &IoErrorHook;
    std::set_terminate(&OnTerminate);
    plat::InstallFaultHandler(&OnFault, FaultTrapLimit);
}

void ErrorTrap(int number, std::string_view what) {
    if (g_inTrap) Finish();
    g_inTrap = true;
    // The exit code is fixed before any reporting, so a second error that goes straight to Finish
    // still ends with this code.
    g_exitCode = TrapExitCode(number);

    StartupLine("Runtime error " + IntToStr(number));
    if (!what.empty()) StartupLine(std::string(what));
    WriteScreenImage();
    // An error during start-up, before the board's paths are known, has no texts and
    // no logs to go to yet.
    if (SystemPaths.NodeLogFile.empty()) Finish();
    ShowHelp(499);

    const std::string dashes = "$" + std::string(70, '-');
    WriteLog("Runtime error " + IntToStr(number, 3));
    if (!what.empty()) WriteLog("Runtime error cause: " + std::string(what));
    WriteLog(dashes);
    WriteLog("$Runtime error " + IntToStr(number, 3) + " at node #" + IntToStr(NodeNumber));
    WriteLog("$Please send the screen image Z&ZERROR.SCR from the board's root directory");
    WriteLog("$to the maker of TARN-HUB, so that the error can be corrected.");
    WriteLog(dashes);
    Finish();
}

}  // namespace node
