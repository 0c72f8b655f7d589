// The virtual modem: a Hayes modem played by the line layer in front of a TCP
// listener, for IODevice names "telnet:PORT", "tcp:PORT" and "telnet:HOST:PORT".
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/line.h"

namespace plat {

// Makes the virtual modem line for such a name; null when the name is not one.
std::unique_ptr<Line> MakeVirtualModemLine(const std::string& ioDevice, std::uint32_t initBaud);

}  // namespace plat
