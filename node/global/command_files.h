// The board's command files (AREA.CMD, DOOR.CMD, YELL.CMD ...): shell scripts in the
// board root that the node starts for a caller and waits for.
#pragma once
#include <string>
#include <vector>

namespace node {

// Runs the command file (a name in the board root) through the command processor
// with args passed as they are.  A caller on the line hands it over: the line is
// closed without dropping DTR, the program gets it on a pseudo-terminal as standard
// input and output, and the node takes it back afterwards.  The program may run as
// long as the caller has time left.  False when it could not be started.
bool RunCommandFile(const std::string& file, const std::vector<std::string>& args);

}  // namespace node
