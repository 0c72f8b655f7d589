// The parameter text handed to doors and other programs started for a caller.
#pragma once
#include <string>
#include <vector>

namespace node {

// DoorParams: node number, node number in three digits, port number and the line
// speed in hundreds: "3 003 5 96".  The speed is the node's fixed port speed when the
// port is locked at it and the caller is not local, else the caller's.
std::string DoorParams();

// The words of DoorParams, as a command file finds them ($1 to $4).
std::vector<std::string> DoorParamWords();

}  // namespace node
