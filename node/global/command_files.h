// The board's command files (AREA.CMD, DOOR.CMD, YELL.CMD ...): shell scripts in the
// board root that the node starts for a caller and waits for, and the hand-over of
// the caller's line to any program started for him.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

namespace node {

// Runs run and waits for it.  A caller on the line hands it over: the line is closed
// without dropping DTR (so the call stays up), the program gets it as use says (a
// socket for transfers, a pseudo-terminal for doors), and the node takes it back
// afterwards, dropping what the program left unread.  Without a caller the program
// runs as run says.
plat::ProgramResult RunOnCallersLine(plat::ProgramRun run, plat::LineUse use);

// Whether a command file gets the caller's line or runs beside it.
enum class CallersLine { HandOver, Keep };

// Runs the command file (a name in the board root) through the command processor
// with args passed as they are.  With HandOver the program gets the caller's line on
// a pseudo-terminal as standard input and output (RunOnCallersLine), and in a local
// session the console's own terminal when it is one; with Keep the
// node holds the line and the program's input and output go nowhere.  The program may
// run for limitMs milliseconds, 0 meaning as long as the caller has time left.  False
// when it could not be started.
bool RunCommandFile(const std::string& file, const std::vector<std::string>& args,
                    CallersLine line = CallersLine::HandOver, std::uint32_t limitMs = 0);

}  // namespace node
