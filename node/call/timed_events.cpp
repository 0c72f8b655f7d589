/*
 * Checks the board's timed events and hands the first one due over to the node's command file.
 * EventDue decides from an event's hour, minute, last-run day and weekday mask. CheckEvents then
 * stores the run day in the main configuration, copies the event's file to the hand-over file, and
 * takes the modem off hook before closing the line.
 */
#include "node/call/timed_events.h"

#include <cstdint>
#include <string>

#include "common/config_records.h"
#include "node/call/modem_command.h"
#include "node/control/luma_cmd.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "node/files/node_status.h"
#include "node/global/waiting_screen.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"

namespace node {

int DayOfMonth() {
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    return d;
}

bool EventDue(const TimedEvent& e, const plat::LocalDateTime& now) {
    const int weekday = WeekdayOf(now.Year, now.Month, now.Day);
    return static_cast<int>(static_cast<std::int8_t>(e.Hour)) <= now.Hour && e.Minute <= now.Minute &&
           e.LastRunDay != now.Day && (e.Weekdays & (1u << weekday)) != 0;
}

EventResult CheckEvents() {
    const plat::LocalDateTime now = plat::LocalNow();
    const int day = now.Day;
    // Events are numbered from 1 for the file suffix, while the array starts at 0: event 3 uses
    // Events[2] and the file ending .03.
    for (int k = 1; k <= MAINCFG_EVENTS; ++k) {
        TimedEvent& e = MainCfg.Events[k - 1];
        if (!EventDue(e, now)) continue;
        const std::string bat = EventHandOverFile(NodeNumber);
        // The old hand-over file goes first, so a failed copy leaves nothing stale behind to run.
        DeleteFile(bat);
        // Only the day the event ran goes back to LUMA.CFG.
        ChangeMainCfg(MainCfg, [k, day](::MainCfg& m) { m.Events[k - 1].LastRunDay = static_cast<std::uint8_t>(day); });
        // The day was stored before the file is looked for, so an event with no file also counts
        // as run and is not tried again that day.
        const std::string kk = PadLeft(IntToStr(k), 2, '0');
        const std::string eventFile = SystemDir + "/EVENT" + NodeDigits(NodeNumber) + "." + kk;
        if (!FileExists(eventFile)) {
            WriteStat(StatusWaiting);
            return EventResult::NoFile;
        }
        ShowWaitStatus("Running event #" + kk);
        WriteStat(StatusEvent);
        CopyFile(eventFile, bat);
        if (!FileExists(bat)) {
            WriteStat(StatusWaiting);
            return EventResult::NoFile;
        }
        // Off hook while the event runs: callers find the line busy.
        ModemCommand(NodeCfg.ModemOffHook);
        ComClose(true);
        return EventResult::Ran;
    }
    return EventResult::None;
}

}  // namespace node
