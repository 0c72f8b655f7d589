// The sysop's viewer of the node logs and the sysop log, newest line first.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace node {

// The log file named by what the sysop typed: a node number 0 to 999 (leading zeros
// allowed) gives MAIN/USAGELOG.<nnn>, "SYS" in any case the sysop log; anything else
// names no file (empty).
std::string NodeLogFile(std::string_view typed);

// Hands show the lines of the file from the last to the first; a line end is LF or CR
// LF, a line of any length (or a file without any line end) is shown whole, and a
// line end at the very end of the file gives no empty line.  Stops when show returns
// false.  False when the file cannot be read.
bool ForEachLineBackwards(const std::string& fileName, const std::function<bool(const std::string&)>& show);

// Asks the node number (or takes it from the command line), shows that log backwards
// and offers to empty it (sysop menu word 912).
void ViewNodeLog();

}  // namespace node
