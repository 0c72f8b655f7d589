// The net link a network mail run works for, and the dispatcher that the command
// line's "/E" and "/I", the host poll and the incoming network session go through.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/netlink_records.h"

namespace node {

struct NetLinkState {
    ::NetLinkCfg Link{};
    std::uint16_t LinkNo = 0;
};
// The current net link (set by NetDispatch).
extern NetLinkState CurrentNetLink;

// The board's own packed address (MainCfg).
std::uint32_t OwnPackedAddress();

// The node's temporary directory for network mail: the board root + "/TEMP." + the
// node number in three digits (made when missing).
std::string NetTempDir();
// Where the archivers' messages go: the board root + "/Z&ZERROR.DOS".
std::string ArchiverErrorFile();
// The archive a board packs for the board at packed: the board root + "/" + its 8
// hexadecimal digits + ".ZIP".
std::string OutgoingArchive(std::uint32_t packed);

// Finds the net link with the packed address of address ("a.b.c"), makes it current,
// shows it, exports (mode 'E') or imports (mode 'I') for it and changes back to the
// board root.  False when no link has that address (nothing is done then).
bool NetDispatch(std::string_view address, std::string_view second, char mode);

// The first net link of kind kind; false when there is none.
bool FindNetLinkOfKind(std::uint8_t kind, ::NetLinkCfg& link);
// The net link with this packed address; false when there is none.
bool FindNetLinkByAddress(std::uint32_t packed, ::NetLinkCfg& link);

}  // namespace node
