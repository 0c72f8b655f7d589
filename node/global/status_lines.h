// The sysop's information lines at the node's console: the caller, the last callers
// and the hot keys, painted black on white over the console's top four rows without
// the caller seeing anything; and the return to the start of the caller's line.
#pragma once
#include <array>
#include <string>

namespace node {

using StatusRows = std::array<std::string, 4>;

// The four rows (80 characters each) of each display.
StatusRows UserInfoRows();
StatusRows LastInfoRows();
StatusRows HelpInfoRows();

// Paints rows over the console's top four rows, then puts the cursor and the colour
// back as they were.
void PaintStatusBlock(const StatusRows& rows);

// ZGlobal.UserInfo, ZGlobal.LastInfo (the caller history read afresh), ZGlobal.HelpInfo.
void UserInfo();
void LastInfo();
void HelpInfo();

// ZGlobal.HomeLine: the caller's cursor back to the start of the current line.
void HomeLine();

}  // namespace node
