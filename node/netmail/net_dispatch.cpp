/*
 * Finds a net link record by packed address or by kind, makes the found link current, shows it on
 * the console and runs an export or an import for it. Both searches read the link file record by
 * record from number 0, stop at the first match and give up when a read fails or the file is
 * missing. NetDispatch depends on that search and changes back to the board root after the run.
 */
#include "node/netmail/net_dispatch.h"

#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/net_links.h"
#include "node/netmail/export_packets.h"
#include "node/netmail/import_packets.h"
#include "node/support/net_address.h"
#include "node/support/file_routines.h"
#include "node/terminal/local_console.h"

namespace node {

NetLinkState CurrentNetLink;

std::uint32_t OwnPackedAddress() { return PackedFromBytes(MainCfg.OwnAddress); }

// The directory is created on each call, so callers can use it right away.
std::string NetTempDir() {
    const std::string dir = SystemDir + "/TEMP." + NodeDigits(NodeNumber);
    EnsureDir(dir);
    return dir;
}

std::string ArchiverErrorFile() { return SystemDir + "/Z&ZERROR.DOS"; }

std::string OutgoingArchive(std::uint32_t packed) { return SystemDir + "/" + ArchiveBaseName(packed) + ".ZIP"; }

// The existence check is repeated on every record, and the scan ends false at the first record
// that cannot be read.
bool FindNetLinkOfKind(std::uint8_t kind, ::NetLinkCfg& link) {
    for (std::uint16_t k = 0;; ++k) {
        ::NetLinkCfg l{};
        l.RecNo = k;
        if (!FileExists(NetLinksFile()) || !ReadNetLink(l)) return false;
        if (l.LinkType == kind) {
            link = l;
            return true;
        }
    }
}

bool FindNetLinkByAddress(std::uint32_t packed, ::NetLinkCfg& link) {
    for (std::uint16_t k = 0;; ++k) {
        ::NetLinkCfg l{};
        l.RecNo = k;
        if (!FileExists(NetLinksFile()) || !ReadNetLink(l)) return false;
        const std::uint32_t linkPacked = l.LinkPacked;
        if (linkPacked == packed) {
            link = l;
            return true;
        }
    }
}

bool NetDispatch(std::string_view address, std::string_view /*second*/, char mode) {
    ::NetLinkCfg link{};
    // When no link matches, nothing is shown and CurrentNetLink keeps its earlier value.
    if (!FindNetLinkByAddress(PackAddress(address), link)) return false;
    // The link is set before the export or import, so it names the link of this run.
    CurrentNetLink.Link = link;
    CurrentNetLink.LinkNo = link.RecNo;
    ConWriteln(">>zNet node found available for mail processing");
    ConWriteln("  Name   : " + link.LinkName.str());
    ConWriteln("  Address: " + link.LinkAddress.str());
    // Any mode other than 'E' or 'I' still shows the link and returns true.
    if (mode == 'E') ExportPackets();
    else if (mode == 'I') ImportPackets();
    ChangeDir(SystemDir);
    return true;
}

}  // namespace node
