// The caller's scratch pad: the node's text file (MainCfg ScratchPath + <nnn>) into
// which messages are dumped for download.  A new scratch pad starts with a header
// naming the board and the caller.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// Appends text and CR LF, opening the scratch pad first when it is not open.
void ScratchLine(std::string_view text);
// Writes what is pending and closes the scratch pad when it is open.
void CloseScratch();

// The scratch pad's name for this node.
std::string ScratchFile();
// A packed network address (byte a, byte b, 16-bit c) as "a.b.c".
std::string AddressText(const std::uint8_t packed[4]);

}  // namespace node
