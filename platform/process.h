// Running external programs: transfer programs, doors, archivers and the board's
// command files.  A program is started from an argument vector (outside text never
// becomes part of a shell line) and the node waits for it.  Every program gets a
// standard input it cannot block on (the line, or /dev/null), its output goes to the
// line or to a bounded place, and a watchdog ends it when it outlives its time limit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class Line;

// What the program's standard input and output are.
enum class LineUse {
    None,      // /dev/null in, output to OutputFile (or nowhere)
    Transfer,  // the line through a socket (lrzsz stalls at the end on a pseudo-terminal)
    Terminal,  // the line through a pseudo-terminal, for doors that expect a terminal
};

struct ProgramRun {
    std::vector<std::string> Args;  // Args[0] is the program, found through PATH without a '/'
    std::string WorkDir;            // empty: the node's current directory
    // The node's line, closed without dropping DTR.  When the port layer dropped the
    // line object at the close, a line made anew for the same device (MakeLine) does:
    // it takes over the call that the virtual modem kept.
    Line* TheLine = nullptr;
    LineUse Use = LineUse::None;
    std::uint32_t TimeLimitMs = 0;  // 0: no limit
    // Where standard output (without a line) and standard error go; empty: nowhere.
    // OutputLimit caps what the program may write there (0: 1 MB).
    std::string OutputFile;
    std::uint64_t OutputLimit = 0;
    // Without a line: a file to read as standard input instead of /dev/null (a list
    // of names for an archiver).  A plain file never blocks a reader.
    std::string InputFile;
    // The largest file the program may write (bytes, 0: no limit); a program that
    // goes past it is ended by the system.
    std::uint64_t FileSizeLimit = 0;
};

struct ProgramResult {
    bool Started = false;    // false: the program could not be started
    int ExitCode = -1;       // its exit code; 128 + N when signal N ended it
    bool TimedOut = false;   // the watchdog ended it
    bool LineLost = false;   // the caller went away while it ran
};

// Runs the program and waits for it.
ProgramResult RunProgram(const ProgramRun& run);

// The command processor: $COMSPEC when set, else /bin/sh.
std::string CommandProcessor();

// The argument vector that has the command processor run a command file or command
// text: $COMSPEC (or /bin/sh), "-c", the text.  Only for text the board itself
// composes; arguments from callers or received files belong in Args, never here.
std::vector<std::string> CommandProcessorArgs(const std::string& commandText);

// The argument vector that runs a command file (DOOR.CMD, AREA.CMD ...) with its
// arguments passed as they are: $COMSPEC (or /bin/sh), the file, the arguments.
std::vector<std::string> CommandFileArgs(const std::string& commandFile, const std::vector<std::string>& args);

}  // namespace plat
