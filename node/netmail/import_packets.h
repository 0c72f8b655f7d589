// Taking in a packet archive another board sent this board: unpacked in the node's
// temporary directory, the export pointers of the link it came from confirmed, the
// network area list taken over, the messages inserted into the local areas
// (network users made on first sight, duplicates left out, replies linked), received
// bulletins installed, and the directory emptied.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "common/area_records.h"

namespace node {

void ImportPackets();

// Applies the board's network area list to AREAS.CFG.
void ApplyAreaList();

// Inserts the messages of one packet's bytes into the board's areas; the number
// inserted.
std::int32_t ImportPacketBytes(std::span<const std::uint8_t> bytes);

}  // namespace node
