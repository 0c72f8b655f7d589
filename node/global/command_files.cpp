/*
 * Runs external programs for the caller and lends them the caller's line. RunOnCallersLine closes
 * the port, gives the program a new Line on the same device, and afterwards reopens the port,
 * restores its speed and discards any input left over. RunCommandFile sets the time limit and then
 * picks one of three ways to run: keeping the line, using the console's terminal in a local
 * session, or handing the line over.
 */
#include "node/global/command_files.h"

#include <algorithm>
#include <memory>

#include "node/control/node_state.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"
#include "platform/line.h"

namespace node {

plat::ProgramResult RunOnCallersLine(plat::ProgramRun run, plat::LineUse use) {
    const bool handOver = ComFlagSet(RemoteOn) && PortIsOpen;
    std::unique_ptr<plat::Line> forProgram;
    if (handOver) {
        // Closed with false, which keeps DTR up so the call is not dropped while the program has
        // the device.
        ComClose(false);
        forProgram = PortLineFactory(ComDeviceName(), NodeCfg.InitBaud);
        run.TheLine = forProgram.get();
        run.Use = use;
    }
    const plat::ProgramResult result = plat::RunProgram(run);
    // The program's Line is destroyed before ComOpen, so the device is released before the node
    // opens it again.
    forProgram.reset();
    if (handOver) {
        ComOpen();
        // Without a locked rate, the port is set back to the connect speed when one is known.
        if (NodeCfg.LockBaud == 0 && Link.ConnectSpeed != 0) ComSetBaud(Link.ConnectSpeed);
        (void)ComReadAll();  // what the program left unread is not a command
    }
    return result;
}

bool RunCommandFile(const std::string& file, const std::vector<std::string>& args, CallersLine line,
                    std::uint32_t limitMs) {
    plat::ProgramRun run;
    run.Args = plat::CommandFileArgs(file, args);
    // For example, a limit of 0 with 3 minutes left gives 180000 ms; 0 or fewer minutes left still
    // gives 60000 ms.
    run.TimeLimitMs = limitMs != 0
                          ? limitMs
                          : static_cast<std::uint32_t>(std::max<std::int32_t>(CallMinutesLeft(), 1)) * 60000u;
    // Keep runs the program with no Line set.
    if (line == CallersLine::Keep) return plat::RunProgram(run).Started;
    // A local session: the program gets the console's own terminal, as the sysop's
    // shell does.
    if (!(ComFlagSet(RemoteOn) && PortIsOpen) && plat::ConsoleIsTerminal())
        return plat::ConsoleRunProgram(run.Args, run.WorkDir) >= 0;
    return RunOnCallersLine(std::move(run), plat::LineUse::Terminal).Started;
}

}  // namespace node
