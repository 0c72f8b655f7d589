/*
 * Writes the library's failure lines, stamped with the local hour and minute, to the board's sysop
 * log, or to standard error when the append fails.
 */
#include "library_log.h"

#include <cstdio>
#include <string>

#include "board_names.h"
#include "library_state.h"
#include "platform/append_file.h"
#include "platform/clock.h"

namespace luma {
namespace {

// The last two decimal digits of a non-negative v: 7 gives "07", 123 gives "23".
std::string TwoDigits(int v) {
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

void LogFailure(std::string_view text) {
    const std::string entry = "LUMA16: " + std::string(text);
    const plat::LocalDateTime now = plat::LocalNow();
    const std::string line = TwoDigits(now.Hour) + ":" + TwoDigits(now.Minute) + " " + entry + "\r\n";
    int error = 0;
    // Any status but Written sends the entry, without its time, to standard error.
    if (plat::AppendToFile(BoardFile(names::kSysopLog), line, error) != plat::AppendStatus::Written)
        std::fprintf(stderr, "%s\n", entry.c_str());
}

}  // namespace luma
