// The node log (USAGELOG.<nnn>) and the sysop log (USAGELOG.SYS): time-stamped lines,
// with a date line first whenever the day has changed since this node's last line.
#pragma once
#include <string>
#include <string_view>

namespace node {

// Appends text to the node log, or, when it begins with "$", the rest of it to the
// sysop log.  The log files are made at start; a missing or failing log ends the node
// with a run-time error.
void WriteLog(std::string_view text);

// The sysop log's name: the main directory + "/USAGELOG.SYS".
std::string SysopLogFile();

// Forgets the remembered day, as at process start (for tests).
void ForgetLogDay();

}  // namespace node
