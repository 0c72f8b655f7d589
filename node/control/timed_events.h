// The board's timed events: an event due now is handed over to the node's command file
// as EVENT<nnn>.BAT, and the node ends so that the command file can run it.
#pragma once

namespace node {

enum class EventResult { None, Ran, NoFile };

// Ran: an event was due and handed over (the line is closed, the take-up ends);
// NoFile: an event was due but has no file to run; None: nothing due.
EventResult CheckEvents();

// The day of the month today.
int DayOfMonth();

}  // namespace node
