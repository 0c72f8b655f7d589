#include "node/terminal/ansi_test.h"

#include <string>

#include "node/support/date_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"

namespace node {

bool AnsiTest() {
    if (!ComFlagSet(RemoteOn)) return true;
    ComReadAll();
    ComPut("\x1B[6n");
    SleepCs(250);
    const std::string answer = ComReadAll();
    if (answer.starts_with("\x1B[")) return true;
    ComPut("\b\b\b\b    \b\b\b\b");
    return false;
}

}  // namespace node
