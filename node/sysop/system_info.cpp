/*
 * Prints the sysop's system information screen: the local time and date, the time zone in minutes
 * west when the platform knows it, the kernel release, the data library's version line and, in
 * debug mode, a note of it.
 */
#include "node/sysop/system_info.h"

#include <optional>
#include <string>

#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/global/trace.h"
#include "node/support/number_routines.h"
#include "node/terminal/output.h"
#include "platform/clock.h"
#include "platform/system_info.h"

namespace node {

void ShowSystemInfo() {
    Trace("Sysop.ShowSystemInfo");
    const plat::LocalDateTime now = plat::LocalNow();
    const std::optional<int> zone = plat::TimeZoneMinutesWest();
    ComPrintln("");
    ComPrintln("System information");
    ComPrintln("------------------");
    ComPrintln("");
    // The time as hours:minutes:seconds, then the date as day.month.year.
    ComPrintln("System time: " + IntToStr(now.Hour, 2) + ":" + IntToStr(now.Minute, 2) + ":" +
               IntToStr(now.Second, 2) + " - " + IntToStr(now.Day, 2) + "." + IntToStr(now.Month, 2) + "." +
               IntToStr(now.Year, 4));
    ComPrintln("Time zone:   " + (zone ? IntToStr(*zone) : std::string("not defined")));
    ComPrintln("OS:          Linux " + plat::KernelRelease());
    ComPrintln(LibraryVersion());
    if (DebugMode) ComPrintln("Z&ZSYS/2:    Running slow debug mode");
    ComPrintln("");
}

}  // namespace node
