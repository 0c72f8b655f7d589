// The link a modem's CONNECT line reports.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// ZGlobal.GetSpeed: the connect speed and the error-correction flag of a modem line
// such as "CONNECT 14400/ARQ/V32/LAPM" or "CONNECT 2400 MNP".  A line without a
// number after CONNECT gives 300; a node without a serial port gives 0; a speed above
// 65535 gives 65535.
void GetSpeed(std::string_view line, std::uint16_t& speed, std::uint8_t& errorCorrected);

// The connect speed of a node whose caller is already there (connection type 0 or 1),
// from the speed argument of its command line: a number divisible by 2400 is the
// speed, and no argument or one that is not a number counts as 0, a local session;
// any other number (and a negative one) gives the port speed.  A speed above 65535
// gives 65535, as a CONNECT line does.
std::uint16_t CommandLineSpeed(std::string_view argument, std::uint16_t portSpeed);

// LinkText: the link as status lines and lists show it: "2400M" for an error-corrected
// link, "local" for speed 0, else the speed and a blank ("9600 ").
std::string LinkText(std::uint16_t speed, std::uint8_t errorCorrected);

}  // namespace node
