/*
 * Sends one modem command between two drains of the line, so neither earlier output nor the
 * modem's reply is left for later reads.
 */
#include "node/call/modem_command.h"

#include "node/support/date_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/port.h"

namespace node {

void ModemCommand(const PString<30>& command, std::uint32_t settleCs) {
    (void)ComReadAll();
    if (!command.empty()) ComPutln(command.view());
    if (settleCs > 0) SleepCs(settleCs);
    (void)ComReadAll();
}

}  // namespace node
