// The sysop's system information screen.
#pragma once

namespace node {

// The system time and date, the time zone, the operating system, the data library's
// version and, in debug mode, a note of it (sysop menu word 920).
void ShowSystemInfo();

}  // namespace node
