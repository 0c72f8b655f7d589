// The local console while the node waits for a caller: LOCAMENU.E with the node
// number, a status message, the last five callers, the activity dot and the ring
// count-down; and the sysop's command shell.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/node_records.h"

namespace node {

// Copies MENUS/LOCAMENU.E to the console as it is.
void ShowWaitScreen();
// The node number at row 4 and text at row 5 (column 17, padded to 60).
void ShowWaitStatus(std::string_view text);
// Rows 10 to 14: the newest five entries of the caller history, read afresh.
void ShowLastCallers();
// One last-callers row: name, city, login time, link and the activity letters.
std::string LastCallerRow(const NodeStat& entry);
// The activity dot at position 1..6 of row 4.
void ShowActivityDot(int position);
// "Ring" and the seconds left at row 5 column 71; below 0 blanks the place.
void ShowRingLeft(int seconds);
// Runs the command processor at the console until the sysop leaves it.
void DosShell();

}  // namespace node
