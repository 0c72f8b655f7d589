// The node's modem command strings (answer, on hook, off hook) sent to the line.
#pragma once
#include <cstdint>

#include "common/pstring.h"

namespace node {

// Drops what the modem said so far, sends the command with a line end (nothing when it
// is empty), waits settleCs hundredths of a second and drops the modem's answer.
void ModemCommand(const PString<30>& command, std::uint32_t settleCs = 0);

}  // namespace node
