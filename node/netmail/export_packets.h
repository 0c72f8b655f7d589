// Packing this board's network mail for the current net link: every message of every
// network area the link has not received yet goes into a message packet, which the
// packer moves into the link's packet archive; the network area list and the
// bulletins changed since the link's last scan go into the same archive.
#pragma once
#include <cstdint>
#include <string>

#include "common/area_records.h"
#include "common/message_records.h"
#include "node/netmail/packet_format.h"

namespace node {

void ExportPackets();

// The name of a new message packet file for the time given (seconds since 1970): the
// time as lower-case hexadecimal digits and ".BE".
std::string PacketFileName(std::uint32_t seconds);

}  // namespace node
