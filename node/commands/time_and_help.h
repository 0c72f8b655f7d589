// The caller's time status and the help screens.
#pragma once

namespace node {

// Main.TimeStatus: minutes per day and minutes left (negative when overrun).
void TimeStatus();

// Main.Help: the help screen of the topic named by the next word of the command
// line; without one the topic list is shown and a topic asked for.
void Help();

}  // namespace node
