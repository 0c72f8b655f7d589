// The board's timed events: an event due now is handed over to the node's command file
// as EVENT<nnn>.BAT, and the node ends so that the command file can run it.
#pragma once

#include "common/config_records.h"
#include "platform/clock.h"

namespace node {

enum class EventResult { None, Ran, NoFile };

// Ran: an event was due and handed over (the line is closed, the take-up ends);
// NoFile: an event was due but has no file to run; None: nothing due.
EventResult CheckEvents();

// Whether event e falls due at the local date and time now: its hour and its minute
// are each reached, it has not run on this day of the month, and its days hold the
// date's weekday (taken from the calendar date).
bool EventDue(const TimedEvent& e, const plat::LocalDateTime& now);

// The day of the month today.
int DayOfMonth();

}  // namespace node
