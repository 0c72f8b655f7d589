// The boards this board exchanges TarnNet mail with (MAIN/NETLINKS.CFG) and, for each
// network area, how far its messages have gone to each link (the area's ".NET" file,
// record k for link k).
#pragma once
#include <cstdint>
#include <string>

#include "common/area_records.h"
#include "common/netlink_records.h"

namespace node {

std::string NetLinksFile();
std::string NetExportFile(const AreaCfg& area);

// Reads record link.RecNo; false when there is none.
bool ReadNetLink(NetLinkCfg& link);
// Writes link at its RecNo; a RecNo past the end appends a new link (RecNo becomes its
// number), and every network area then gets export pointers for it that offer the
// link only the area's last OldMsgs messages.
void WriteNetLink(NetLinkCfg& link);
// Removes link RecNo from NETLINKS.CFG and its record from every network area's
// ".NET" file; the later links move down and are renumbered.
void DeleteNetLink(const NetLinkCfg& link);

// Whether this board is the network's central system, the only board that makes
// network areas and sends their list: it serves net links and calls no host itself.
bool IsCentralSystem();

// The board's network area list, ZNETAREA.LST in the board root: every network area
// of AREAS.CFG in record order, as its 128-byte area record.
std::string NetAreaListFile();
// Writes the list anew.  It is written under a name of its own first and then put in
// place in one step, so that nobody ever reads half a list; false when that failed.
bool WriteNetAreaList();

bool ReadNetExport(NetExport& rec, const AreaCfg& area, std::uint16_t linkNo);
void WriteNetExport(const NetExport& rec, const AreaCfg& area, std::uint16_t linkNo);

}  // namespace node
