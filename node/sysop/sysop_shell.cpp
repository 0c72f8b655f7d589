/*
 * Runs the sysop's shell menu word. After a rights check it asks whether to shell, then does one
 * of three things: opens an interactive shell at the console, runs REMOTE.CMD for a remote or
 * swapping shell, or reads one command and runs it through the command processor. Every path that
 * runs something ends back in SystemDir with colours reset.
 */
#include "node/sysop/sysop_shell.h"

#include <algorithm>
#include <string>
#include <utility>

#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/current_area.h"
#include "node/files/usage_log.h"
#include "node/global/command_files.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/waiting_screen.h"
#include "node/support/file_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"
#include "platform/process.h"

namespace node {
namespace {

constexpr const char* RemoteCommandFile = "REMOTE.CMD";
constexpr std::uint8_t SysopRight = 6;

// The caller counts as remote only when the remote flag is on and the port is open; otherwise the
// command runs at the console.
bool RemoteCaller() { return ComFlagSet(RemoteOn) && PortIsOpen; }

// The one command the sysop typed, through the command processor, on the sysop's
// line (or the console's terminal at the console).
void RunSysopCommand(const std::string& command) {
    plat::ProgramRun run;
    run.Args = plat::CommandProcessorArgs(command);
    // The limit is the call's minutes left, at least one: with 0 or fewer left it is 60000 ms,
    // with 12 left 720000 ms.
    run.TimeLimitMs = static_cast<std::uint32_t>(std::max<std::int32_t>(CallMinutesLeft(), 1)) * 60000u;
    if (!RemoteCaller()) {
        // At the console only the arguments and working directory are passed, and nothing runs
        // when the console is no terminal.
        if (plat::ConsoleIsTerminal()) plat::ConsoleRunProgram(run.Args, run.WorkDir);
        return;
    }
    RunOnCallersLine(std::move(run), plat::LineUse::Terminal);
}

}  // namespace

void SysopShell() {
    Trace("Sysop.SysopShell");
    if (!HaveRight(SysopRight)) {
        ComPrintln(SystemText(150));
        return;
    }
    const char shell = ComReadKey("\x1B[0;36mShell to DOS? ", 'N', "NoYes", 0);
    if (shell == NoAnswer) return;
    if (shell == 'Y') {
        const char swap = ComReadKey("\x1B[0;36mSwap memory? ", 'N', "NoYes", 0);
        if (swap == NoAnswer) return;
        // A swapping shell, or any shell for a remote caller, goes through REMOTE.CMD, given the
        // node number as its argument.
        if (swap == 'N' && !RemoteCaller()) {
            DosShell();
        } else if (FileExists(RemoteCommandFile)) {
            WriteLog("Sysop shell through REMOTE.CMD");
            RunCommandFile(RemoteCommandFile, {NodeDigits(NodeNumber)});
        } else {
            WriteLog("REMOTE.CMD not found, no remote shell");
        }
    } else {
        InputOptions o = SharedInput;
        const std::string command = ComReadLine("\x1B[0;36mEnter DOS command:", "", 80, 0, o);
        // An empty line, one holding Esc, or a call that has ended returns at once, skipping the
        // directory change below.
        if (command.empty() || command.find('\x1B') != std::string::npos || !CallGoesOn()) return;
        WriteLog("Sysop command: " + command);
        RunSysopCommand(command);
    }
    // The shell or command may have left another directory current; the node works from SystemDir.
    ChangeDir(SystemDir);
    ComPrint("\x1B[0m");
    ComPrintLF();
}

}  // namespace node
