/*
 * Builds one outgoing mail packet for the current network link and packs it, together with changed
 * bulletins, into the link's outgoing archive. ExportPackets picks a packet name that is free both
 * in the temporary folder and in the archive. It writes a packet header, then, for each network
 * area, every exportable message as a PacketEntry record followed by its raw text. The area's
 * Confirmed number decides which messages are selected, while Exported records the highest number
 * written. A list of the area list file and fresh bulletins is packed afterwards, and the link's
 * bulletin key is set to today.
 */
#include "node/netmail/export_packets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/net_links.h"
#include "node/files/user_access.h"
#include "node/netmail/area_messages.h"
#include "node/support/net_address.h"
#include "node/netmail/net_dispatch.h"
#include "node/netmail/packet_archive.h"
#include "node/netmail/zip_listing.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/local_console.h"
#include "platform/dir_list.h"

namespace node {

namespace {

struct NamedAddress {
    std::string Name;
    std::uint32_t Address = 0;
};

// The names and addresses of the users the messages name, each looked up once.
class UserNames {
public:
    // A local user's address is always this board's own. The name stays empty when the record
    // cannot be read, and that result is cached as well.
    NamedAddress Local(std::int32_t recNo) {
        auto it = local_.find(recNo);
        if (it != local_.end()) return it->second;
        ::LocalUsr u{};
        NamedAddress n{"", OwnPackedAddress()};
        if (ReadLocalUser(u, recNo)) n.Name = u.Name.str();
        return local_[recNo] = n;
    }
    // An unreadable network user gives an empty name and address 0.
    NamedAddress Net(std::int32_t recNo) {
        auto it = net_.find(recNo);
        if (it != net_.end()) return it->second;
        ::NetUsr u{};
        NamedAddress n;
        if (ReadNetUser(u, recNo)) n = {u.Name.str(), PackedFromBytes(u.NetAddress)};
        return net_[recNo] = n;
    }

private:
    // One instance lives for a whole packet, across all areas, so each record is read at most once
    // per run.
    std::map<std::int32_t, NamedAddress> local_, net_;
};

PacketEntry MakeEntry(const ::MsgHeader& h, const ::AreaCfg& area, UserNames& names) {
    PacketEntry e{};
    const std::int32_t to = h.ToUser, from = h.FromUser;
    NamedAddress receiver;
    // MSG_TO_ALL counts only for a local receiver. Without the local flag, the number is looked up
    // as a network user.
    if ((h.AddrFlags & MSGADDR_TO_LOCAL) && to == MSG_TO_ALL) receiver = {"ALL", OwnPackedAddress()};
    else if (h.AddrFlags & MSGADDR_TO_LOCAL) receiver = names.Local(to);
    else receiver = names.Net(to);
    const NamedAddress sender = (h.AddrFlags & MSGADDR_FROM_LOCAL) ? names.Local(from) : names.Net(from);
    e.ToName.assign(receiver.Name);
    e.ToAddress = receiver.Address;
    e.FromName.assign(sender.Name);
    e.FromAddress = sender.Address;
    e.Subject = h.Subject;
    e.AreaCode = area.AreaCode;
    e.MsgNo = h.MsgNo;
    e.Stamp = h.Stamp;
    e.ReplyStamp = h.ReplyStamp;
    e.Lines = h.Lines;
    e.Written = h.Written;
    e.Status = h.MsgStatus;
    // ExportArea sets this once the text has been read.
    e.TextLen = 0;
    return e;
}

bool Exportable(const ::MsgHeader& h, std::int32_t confirmed) {
    // Numbers up to Confirmed are skipped. Anything above it is written again on every run until
    // Confirmed moves, because Exported is not consulted here.
    if (h.MsgNo <= confirmed) return false;
    if (!(h.MsgStatus & MSGSTAT_ALIVE)) return false;
    // A private message to a local user stays on this board.
    if (!(h.MsgStatus & MSGSTAT_PUBLIC) && (h.AddrFlags & MSGADDR_TO_LOCAL)) return false;
    // A message that came from this link is not sent back to it: the link has it
    // already, and one it changed on the way in (a receiver it did not know) would
    // arrive there as a second message.
    if (PackedFromBytes(h.FromBoard) == CurrentNetLink.Link.LinkPacked) return false;
    return true;
}

// Writes the messages of one network area; the number exported.
std::int32_t ExportArea(const ::AreaCfg& area, std::ofstream& out, UserNames& names) {
    ::NetExport ptr{};
    // With no pointer record, the area starts from zero, so every living message above 0
    // qualifies.
    if (!ReadNetExport(ptr, area, CurrentNetLink.LinkNo)) ptr = ::NetExport{};
    const std::int32_t confirmed = ptr.Confirmed;
    std::int32_t exported = ptr.Exported;
    ConWrite("Exporting messages from " + PadRight(area.Name.view(), 30) + " [" + PadRight(area.AreaCode.view(), 4) +
             "]: ");
    std::int32_t count = 0;
    AreaTexts texts(area);
    ForEachHeader(area, [&](const ::MsgHeader& h) {
        if (!Exportable(h, confirmed)) return true;
        PacketEntry e = MakeEntry(h, area, names);
        const std::vector<std::uint8_t> text = texts.Read(h);
        e.TextLen = static_cast<std::int32_t>(text.size());
        // Each message is the raw entry record followed immediately by TextLen bytes of text.
        out.write(reinterpret_cast<const char*>(&e), sizeof e);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
        // Exported only rises. Confirmed is written back unchanged.
        if (h.MsgNo > exported) exported = h.MsgNo;
        ++count;
        ConWrite(PadLeft(IntToStr(h.MsgNo), 7) + " " + PadLeft(IntToStr(count), 7) + "\x1B[15D");
        return true;
    });
    if (count == 0) ConWriteln("no messages.");
    else ConWriteln("");
    ptr.Exported = exported;
    WriteNetExport(ptr, area, CurrentNetLink.LinkNo);
    return count;
}

std::string LowerHex(std::uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    do {
        // Digits are built from the lowest nibble up: 4096 gives "1000". Because of the do-while,
        // zero still gives "0".
        s.insert(s.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return s;
}

// The file's date as a bulletin scan key.
std::uint16_t FileDateKey(const std::string& path) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    // An unreadable date gives key 0, which passes the scan only when the link's key is also 0.
    if (ec) return 0;
    // The file time is converted to system time and then to a local calendar date.
    const std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(t));
    std::tm tm{};
    localtime_r(&secs, &tm);
    return BulletinDateKey(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

bool StartsWithNoCase(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && luma::UpCase(name.substr(0, prefix.size())) == luma::UpCase(prefix);
}

// Writes the list of files for the second packing: the area list, and every bulletin
// of a network area's own group dated at or after the link's last scan.
void ListBulletins(const std::vector<::AreaCfg>& areas, std::ofstream& list) {
    // The area list file always heads the list, whatever the scan finds.
    list << NetAreaListFile() << "\n";
    const std::uint16_t since = CurrentNetLink.Link.BulletinKey;
    ConWriteln("Scanning for updated bulletins [" + PadLeft(IntToStr(since), 5, '0') + "]");
    const std::string dir = SystemPaths.BulletsDir.str();
    // The directory is listed once and reused for every area.
    const auto entries = plat::ListDirectory(dir);
    for (const ::AreaCfg& a : areas) {
        // Bulletins are sent only for a network area whose bulletin code equals its own area code.
        if (!IsNetworkArea(a) || a.BullCode.empty() || !(a.BullCode.view() == a.AreaCode.view())) continue;
        ConWrite(PadRight(a.Name.view(), 30) + " [" + PadRight(a.AreaCode.view(), 4) + "]: ");
        for (const plat::DirListEntry& e : entries) {
            if (e.Directory || !StartsWithNoCase(e.Name, a.BullCode.view())) continue;
            const std::string path = dir + "/" + e.Name;
            // Only paths that the platform check accepts as plain files go into the list.
            if (!plat::IsPlainFileNoFollow(path)) continue;
            const std::uint16_t key = FileDateKey(path);
            ConWrite(PadRight(e.Name, 13) + "[" + PadLeft(IntToStr(key), 5, '0') + "]\x1B[20D");
            // The test is >=, so a bulletin dated the same day as the stored key is sent again.
            if (key >= since) list << path << "\n";
        }
        ConWriteln("");
    }
}

// The names an archive holds already (the packer would replace a member of the same
// name).
std::vector<std::string> ArchiveMembers(const std::string& archive) {
    std::vector<std::string> names;
    if (!FileExists(archive)) return names;
    std::ifstream in(archive, std::ios::binary);
    // The whole archive is read into memory to list its members. A missing archive gives no names.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const ZipMember& m : ListZip(bytes, UINT64_MAX).Members) names.push_back(m.Name);
    return names;
}

}  // namespace

std::string PacketFileName(std::uint32_t seconds) { return LowerHex(seconds) + ".BE"; }

void ExportPackets() {
    const std::string temp = NetTempDir();
    ChangeDir(temp);
    const std::string archive = OutgoingArchive(CurrentNetLink.Link.LinkPacked);
    // A name no other packet in the folder has: the time, counted on while taken.
    std::uint32_t seconds = Seconds1970();
    const std::vector<std::string> packed = ArchiveMembers(archive);
    // Seconds are counted on until the name is neither a file in the folder nor a member of the
    // archive: if 1000.BE is taken, 1001.BE is tried next.
    while (FileExists(temp + "/" + PacketFileName(seconds)) ||
           std::find(packed.begin(), packed.end(), PacketFileName(seconds)) != packed.end())
        ++seconds;
    const std::string packetName = PacketFileName(seconds);
    const std::vector<::AreaCfg> areas = AllAreas();
    {
        // The scope closes the stream, so the packet is complete on disk before it is packed.
        std::ofstream out(temp + "/" + packetName, std::ios::binary | std::ios::trunc);
        const PacketHeader header = MakePacketHeader(CurrentNetLink.Link.LinkPacked, OwnPackedAddress());
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        UserNames names;
        for (const ::AreaCfg& a : areas)
            if (IsNetworkArea(a)) ExportArea(a, out, names);
    }
    ConWriteln("Packing message packets");
    std::vector<std::string> packets;
    // Every .BE file in the folder is packed, not only the one written now. The suffix test
    // ignores case and requires a name longer than the suffix.
    for (const plat::DirListEntry& e : plat::ListDirectory(temp))
        if (!e.Directory && e.Name.size() > 3 && luma::UpCase(e.Name.substr(e.Name.size() - 3)) == ".BE")
            packets.push_back(e.Name);
    PackMessagePackets(temp, packets, archive);
    ConWriteln(".");

    // A central system writes the area list first when it is missing, because the bulletin list
    // names that file first.
    if (IsCentralSystem() && !FileExists(NetAreaListFile())) WriteNetAreaList();
    const std::string listFile = SystemPaths.WorkTempFile.str();
    {
        // The scope closes the list file before the packer reads it.
        std::ofstream list(listFile, std::ios::trunc);
        ListBulletins(areas, list);
    }
    ::NetLinkCfg link{};
    link.RecNo = CurrentNetLink.LinkNo;
    // The link record is read again so that only the bulletin key changes. If the read fails, the
    // key stays, and the next run scans from the old date.
    if (ReadNetLink(link)) {
        link.BulletinKey = TodayDateKey();
        WriteNetLink(link);
        CurrentNetLink.Link = link;
    }
    ConWriteln("Packing new/updated bulletins");
    PackListedFiles(archive, listFile);
    ConWriteln(".");
    // The list file is removed once its files are packed.
    DeleteFile(listFile);
}

}  // namespace node
