// The library's own line in the board's sysop log (MAIN/USAGELOG.SYS), for a write
// that could not be done: the caller sees the failure answer, the sysop the reason.
#pragma once
#include <string_view>

namespace luma {

// Appends "HH:MM LUMA16: " text to the sysop log; when the board has no sysop log,
// the line goes to the standard error output instead.
void LogFailure(std::string_view text);

}  // namespace luma
