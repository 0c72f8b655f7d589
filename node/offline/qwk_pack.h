// Packing a caller's new mail into a QWK packet: every new message of the areas the
// caller takes offline (member, may read, not left out with the QWK-areas setting);
// private messages only those to or from the caller.  The last-read numbers stay
// where they are until the packet has reached the caller.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/area_records.h"

namespace node {

// The board's packet name (the BBSID): the configured one when it is valid, else
// the one made from the board's name.
std::string QwkBbsId();

// Whether the caller takes the area offline: a member who may read there and has not
// left it out.
bool TakesOffline(::AreaCfg& area, const ::UsrAreaReg& reg);

// An area that went into a packet, and the highest message number packed from it.
struct PackedArea {
    std::int32_t RecNo = 0;
    std::int32_t High = 0;
};

struct QwkPackResult {
    std::uint32_t Messages = 0;
    std::vector<PackedArea> Areas;  // those with at least one message packed
};

// Writes CONTROL.DAT, MESSAGES.DAT, the NDX files (PERSONAL.NDX for the messages to
// the caller) and the welcome and news screens into the folder dir.  Each message is
// read with its own short look into its area's files, so other callers go on reading
// and writing while a large packet is made.
QwkPackResult WriteQwkFiles(const std::string& dir);

// Moves the caller's last-read number of every packed area up to what was packed
// (never down).
void MoveOfflinePointers(const std::vector<PackedArea>& areas);

}  // namespace node
