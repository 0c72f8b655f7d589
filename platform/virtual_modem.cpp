// Placeholder until the virtual modem line is built: no such line can be made yet,
// so a node configured for one stays local.
#include "platform/virtual_modem.h"

namespace plat {

std::unique_ptr<Line> MakeVirtualModemLine(const std::string&, std::uint32_t) { return nullptr; }

}  // namespace plat
