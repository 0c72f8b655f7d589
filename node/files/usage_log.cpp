#include "node/files/usage_log.h"

#include "node/control/node_state.h"
#include "node/global/run_time_error.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "platform/append_file.h"
#include "platform/clock.h"

namespace node {
namespace {

int g_loggedDay = 0;  // day of the month of this process's last log line; 0 = none yet

}  // namespace

std::string SysopLogFile() { return SystemPaths.MainDir.str() + "/USAGELOG.SYS"; }

void ForgetLogDay() { g_loggedDay = 0; }

void WriteLog(std::string_view text) {
    std::string file;
    if (!text.empty() && text.front() == '$') {
        file = SysopLogFile();
        text.remove_prefix(1);
    } else {
        file = SystemPaths.NodeLogFile.str();
    }

    const plat::LocalDateTime now = plat::LocalNow();
    const std::string stamp = IntToStr(now.Hour, 2) + ":" + IntToStr(now.Minute, 2);
    std::string lines;
    const bool newDay = now.Day != g_loggedDay;
    if (newDay) lines += stamp + " -->> " + FormatDate(now.Year, now.Month, now.Day) + "\r\n";
    if (!text.empty()) lines += stamp + " " + std::string(text) + "\r\n";
    if (lines.empty()) return;

    // Date line and entry go out in one append, so they stay together in a shared log.
    int error = 0;
    switch (plat::AppendToFile(file, lines, error)) {
        case plat::AppendStatus::Written: break;
        case plat::AppendStatus::Missing: RunTimeError(ErrFileNotFound, "log file missing: " + file);
        case plat::AppendStatus::Failed: RunTimeError(ErrDiskWrite, "cannot write the log " + file);
    }
    if (newDay) g_loggedDay = now.Day;
}

}  // namespace node
