/*
 * Imports what the current net link sent: the packet archive in the net temp directory is
 * unpacked, and then its message packets, its area list and its bulletins are taken. ImportPackets
 * runs the steps in a fixed order: check the archive, unpack it, confirm export pointers, take the
 * area list, import each ".BE" file, take the bulletins, then empty the temp directory. Each
 * packet goes through a fresh Importer. The Importer caches area records, per-area indexes of
 * headers for duplicate and reply checks, and net user record numbers, so these caches last for
 * one packet. ApplyAreaList merges the board's stored network area list into the local area
 * records.
 */
#include "node/netmail/import_packets.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "common/text_case.h"
#include "node/config/check_system.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/area_files.h"
#include "node/files/net_links.h"
#include "node/files/usage_log.h"
#include "node/files/user_access.h"
#include "node/netmail/area_messages.h"
#include "node/support/net_address.h"
#include "node/netmail/net_dispatch.h"
#include "node/netmail/packet_archive.h"
#include "node/netmail/packet_format.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/local_console.h"
#include "platform/dir_list.h"

namespace node {

namespace {

std::string LinkDisplay() { return "@" + AddressText(CurrentNetLink.Link.LinkPacked); }

// A file that cannot be opened gives an empty vector, which the packet reader then sees as a short
// packet.
std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The comparison ignores case, so "x.be" matches ".BE".
bool HasSuffixNoCase(const std::string& name, std::string_view suffix) {
    return name.size() >= suffix.size() && luma::UpCase(name.substr(name.size() - suffix.size())) == luma::UpCase(suffix);
}

// Only plain files are listed, sorted by byte order of their names, so packets are imported in
// name order.
std::vector<std::string> PacketFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (const plat::DirListEntry& e : plat::ListDirectory(dir))
        if (!e.Directory && HasSuffixNoCase(e.Name, ".BE")) names.push_back(e.Name);
    std::sort(names.begin(), names.end());
    return names;
}

// What the duplicate check compares.
using DupKey = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::uint8_t, std::string, std::uint16_t>;
// Two messages equal in stamp, sender, addressee, address flags, subject and line count are
// treated as the same message.
DupKey KeyOf(const ::MsgHeader& h) {
    // Copies of the packed fields, never references to them.
    const std::int32_t stamp = h.Stamp, from = h.FromUser, to = h.ToUser;
    const std::uint16_t lines = h.Lines;
    return {stamp, from, to, h.AddrFlags, h.Subject.str(), lines};
}

// A message a reply may point to: who sent it, whether that sender was local, and its number.
struct ReplyCandidate {
    std::int32_t FromUser;
    bool FromLocal;
    std::int32_t MsgNo;
};

// One area's headers as the duplicate and reply checks need them: read once per
// import, and kept up to date with what the import adds.
struct AreaIndex {
    ::AreaCfg Area{};
    // Duplicate keys of every header read or written in this area.
    std::set<DupKey> Keys;
    // Candidates grouped by their Stamp; several messages may share one stamp, and all of them are
    // kept.
    std::unordered_map<std::int32_t, std::vector<ReplyCandidate>> ByStamp;

    // Registers the header in both indexes, so the duplicate and reply checks see it.
    void Add(const ::MsgHeader& h) {
        Keys.insert(KeyOf(h));
        const std::int32_t stamp = h.Stamp, from = h.FromUser, msgNo = h.MsgNo;
        ByStamp[stamp].push_back({from, (h.AddrFlags & MSGADDR_FROM_LOCAL) != 0, msgNo});
    }
    // The lambda returns true for each header, so that every header of the area is indexed.
    void Load(const ::AreaCfg& area) {
        Area = area;
        ForEachHeader(area, [&](const ::MsgHeader& h) {
            Add(h);
            return true;
        });
    }
};

class Importer {
public:
    // Keys are upper-case codes; two configured areas whose codes differ only in case leave the
    // later one in the map.
    Importer() {
        for (const ::AreaCfg& a : AllAreas()) areas_[luma::UpCase(a.AreaCode.view())] = a;
    }

    // current_ is cleared so that the first message of the packet selects its area again and
    // prints the area heading; problems only log, and the count is of messages actually written.
    std::int32_t Packet(std::span<const std::uint8_t> bytes) {
        current_.reset();
        std::int32_t inserted = 0;
        ReadPacket(
            bytes, [&](const PacketMessage& m) { inserted += Message(m) ? 1 : 0; },
            [&](PacketProblem p) { Problem(p); });
        ConWriteln("");
        return inserted;
    }

private:
    // Each problem kind writes one log line naming the link.
    void Problem(PacketProblem p) {
        switch (p) {
            case PacketProblem::ShortHeader: WriteLog("$Bad packet header in packet from " + LinkDisplay()); break;
            case PacketProblem::ShortEntry: WriteLog("$Bad message header in packet from " + LinkDisplay()); break;
            case PacketProblem::TextPastEnd:
                WriteLog("$Message text past the end of the packet from " + LinkDisplay() + ", rest skipped");
                break;
            case PacketProblem::BadString:
                WriteLog("$Message with a bad field in packet from " + LinkDisplay() + " skipped");
                break;
            case PacketProblem::BadAreaCode:
                WriteLog("$Message with a bad area code in packet from " + LinkDisplay() + " skipped");
                break;
        }
    }

    // Returns the area for the code, or nullptr when no configured area has exactly this code; the
    // message is then dropped. The index is built on first use and reused, and a heading is
    // printed whenever the area changes.
    AreaIndex* SelectArea(std::string_view code) {
        const std::string key = luma::UpCase(code);
        if (current_ && luma::UpCase(current_->Area.AreaCode.view()) == key) return current_.get();
        current_.reset();
        auto known = indexes_.find(key);
        if (known != indexes_.end()) {
            current_ = known->second;
        } else {
            auto it = std::find_if(areas_.begin(), areas_.end(),
                                   [&](const auto& kv) { return kv.second.AreaCode.view() == code; });
            if (it == areas_.end()) return nullptr;
            auto idx = std::make_shared<AreaIndex>();
            idx->Load(it->second);
            indexes_[key] = idx;
            current_ = idx;
        }
        ConWriteln("");
        ConWrite("Inserting messages to " + PadRight(current_->Area.Name.view(), 30) + " [" +
                 PadRight(current_->Area.AreaCode.view(), 4) + "]: ");
        return current_.get();
    }

    // Cached by upper-case name and address, so each sender is looked up in the user file at most
    // once per packet. A name not found is added as a new net user and logged.
    std::int32_t NetUser(const PString<30>& name, std::uint32_t address) {
        const auto key = std::make_pair(luma::UpCase(name.view()), address);
        if (auto it = netUsers_.find(key); it != netUsers_.end()) return it->second;
        ::NetUsr u{};
        u.Name.assign(luma::NiceCase(name.view()));
        PackedToBytes(address, u.NetAddress);
        std::int32_t recNo = -1;
        ::NetUsr found = u;
        if (!FindNetUser(found, recNo)) {
            recNo = -1;
            AddNetUser(u, recNo);
            WriteLog(CallerText("$Added user: " + u.Name.str() + "@" + AddressText(address)));
        }
        return netUsers_[key] = recNo;
    }

    bool LocalUser(std::string_view name, std::int32_t& recNo) {
        ::LocalUsr u{};
        u.Name.assign(luma::NiceCase(name));
        return FindLocalUser(u, recNo);
    }

    // Builds the local header from the packet entry, drops messages that came back from this board
    // or are already in the area, links replies, writes the message and adds it to the area index.
    bool Message(const PacketMessage& m) {
        const PacketEntry& e = m.Entry;
        if (!SelectArea(e.AreaCode.view())) return false;
        const std::uint32_t own = OwnPackedAddress();
        if (e.FromAddress == own) {
            WriteLog("Own message #" + IntToStr(e.MsgNo) + " came back, skipped");
            return false;
        }
        ::MsgHeader h{};
        h.FromUser = NetUser(e.FromName, e.FromAddress);
        std::vector<std::uint8_t> text(m.Text.begin(), m.Text.end());
        std::uint16_t lines = e.Lines;
        // "ALL" in any case addresses everyone on this board.
        if (luma::UpCase(e.ToName.view()) == "ALL") {
            h.ToUser = MSG_TO_ALL;
            h.AddrFlags = MSGADDR_TO_LOCAL;
        } else if (e.ToAddress == own) {
            std::int32_t recNo = -1;
            if (!LocalUser(e.ToName.view(), recNo)) {
                // Nobody of that name here: the sysop gets it, told whom it was for.
                ++lines;
                const std::string note = ">> Message originally to: " + e.ToName.str() + "\r\r";
                text.insert(text.begin(), note.begin(), note.end());
                if (text.size() > MSG_TEXT_MAX) text.resize(MSG_TEXT_MAX);
                if (!LocalUser(MainCfg.SysOpName.view(), recNo)) recNo = 0;
            }
            h.ToUser = recNo;
            h.AddrFlags = MSGADDR_TO_LOCAL;
        } else {
            h.ToUser = NetUser(e.ToName, e.ToAddress);
        }
        h.Subject = e.Subject;
        h.Lines = lines;
        h.Written = e.Written;
        h.Stamp = e.Stamp;
        h.ReplyStamp = e.ReplyStamp;
        PackedToBytes(CurrentNetLink.Link.LinkPacked, h.FromBoard);
        h.TextLen = static_cast<std::int32_t>(text.size());
        h.MsgStatus = e.Status;

        // Set by the SelectArea call at the top, which succeeded.
        AreaIndex& idx = *current_;
        if (idx.Keys.count(KeyOf(h)) != 0) {
            // "Skipped" is seven characters and "\x1B[7D" moves the cursor back seven, so the next
            // status overwrites it.
            ConWrite("Skipped\x1B[7D");
            return false;
        }
        const std::int32_t replyStamp = h.ReplyStamp, toUser = h.ToUser;
        // The message replied to is one whose Stamp is this ReplyStamp, sent by this message's
        // addressee, with a matching local flag; when several match, the last one listed wins.
        if (replyStamp > 0)
            if (auto it = idx.ByStamp.find(replyStamp); it != idx.ByStamp.end())
                for (const ReplyCandidate& c : it->second)
                    if (c.FromUser == toUser && c.FromLocal == ((h.AddrFlags & MSGADDR_TO_LOCAL) != 0))
                        h.ReplyTo = c.MsgNo;
        // Whether the write succeeded is read from MsgNo afterwards: zero or less means nothing
        // was stored.
        h.MsgNo = 0;
        h.RecNo = -1;
        ::AreaCfg area = idx.Area;
        // A copy of the area record is passed; an empty text is passed as null.
        Lib.FIOWRITEMSG(&h, &area, text.empty() ? nullptr : text.data());
        if (h.MsgNo <= 0) {
            ConWrite("Skipped\x1B[7D");
            return false;
        }
        // Indexing the new message lets later messages of the same packet find it as a duplicate
        // or as a reply target.
        idx.Add(h);
        ConWrite(PadLeft(IntToStr(h.MsgNo), 7) + "\x1B[7D");
        return true;
    }

    std::map<std::string, ::AreaCfg> areas_;
    std::map<std::string, std::shared_ptr<AreaIndex>> indexes_;
    std::shared_ptr<AreaIndex> current_;
    std::map<std::pair<std::string, std::uint32_t>, std::int32_t> netUsers_;
};

// For every network area with a readable export record for this link, Confirmed is raised to
// Exported, which marks what was sent earlier as received. The name is padded to 30 characters,
// then " [", a 4-character code and "]": 30+2+4+1 = 37, which "\x1B[37D" moves back over.
void ConfirmPointers(const std::vector<::AreaCfg>& areas) {
    ConWrite("Updating message security pointers for ");
    for (const ::AreaCfg& a : areas) {
        if (!IsNetworkArea(a)) continue;
        ConWrite(PadRight(a.Name.view(), 30) + " [" + PadRight(a.AreaCode.view(), 4) + "]\x1B[37D");
        ::NetExport ptr{};
        if (!ReadNetExport(ptr, a, CurrentNetLink.LinkNo)) continue;
        if (ptr.Exported > ptr.Confirmed) {
            ptr.Confirmed = ptr.Exported;
            WriteNetExport(ptr, a, CurrentNetLink.LinkNo);
        }
    }
    ConWriteln(".");
}

void TakeAreaList(const std::string& temp) {
    ConWrite("Processing zNet area list");
    const std::string received = plat::FindFileNoCase(temp, "ZNETAREA.LST");
    if (!received.empty()) {
        const std::string path = temp + "/" + received;
        const std::vector<std::uint8_t> bytes = ReadWhole(path);
        const AreaListRead list = ReadAreaList(bytes);
        const std::string board = NetAreaListFile();
        // One refused record rejects the whole list. The central system never replaces its list.
        // Other boards replace it when none is stored or when the received list is newer, copying
        // to a node-numbered part file and then renaming it. The received file is always deleted,
        // and ApplyAreaList runs on the board's stored list.
        if (list.Refused > 0) {
            WriteLog("$Area list from " + LinkDisplay() + " has " + IntToStr(static_cast<std::int32_t>(list.Refused)) +
                     " bad records, not taken");
        } else if (IsCentralSystem()) {
            // This board makes the network's areas; its nodes only carry its list.
        } else if (!FileExists(board) || IsNewer(path, board)) {
            ConWrite(", updating");
            const std::string part = board + "." + NodeDigits(NodeNumber);
            if (CopyFile(path, part) && RenameFile(part, board)) WriteLog("Updated zNet-area-list received");
            else DeleteFile(part);
        }
        DeleteFile(path);
        ApplyAreaList();
    }
    ConWriteln(".");
}

// Only network areas whose bulletin code equals their area code exactly are handled. Every plain
// file in temp whose name starts with that code, in any case, is copied when it is missing or
// newer than the board's copy. An existing file's name case is kept, and every matched file is
// deleted from temp afterwards.
void TakeBulletins(const std::string& temp, const std::vector<::AreaCfg>& areas) {
    const std::string bullets = SystemPaths.BulletsDir.str();
    for (const ::AreaCfg& a : areas) {
        if (!IsNetworkArea(a) || a.BullCode.empty() || !(a.BullCode.view() == a.AreaCode.view())) continue;
        ConWriteln("");
        ConWriteln("Checking for new bullets to " + a.BullCode.str());
        const std::string group = luma::UpCase(a.BullCode.view());
        for (const plat::DirListEntry& e : plat::ListDirectory(temp)) {
            if (e.Name.size() < group.size() || luma::UpCase(e.Name.substr(0, group.size())) != group) continue;
            const std::string path = temp + "/" + e.Name;
            if (!plat::IsPlainFileNoFollow(path)) continue;
            std::string target = plat::FindFileNoCase(bullets, e.Name);
            if (target.empty()) target = e.Name;
            const std::string dest = bullets + "/" + target;
            if (!FileExists(dest) || IsNewer(path, dest)) {
                ConWriteln("Updated bulletin: " + e.Name);
                const std::string part = dest + "." + NodeDigits(NodeNumber);
                if (CopyFile(path, part) && plat::GiveBoardFileMode(part) && RenameFile(part, dest))
                    WriteLog(CallerText("$Updated bulletin: " + e.Name));
                else DeleteFile(part);
            } else {
                WriteLog(CallerText("$Old bulletin received: " + e.Name));
            }
            DeleteFile(path);
        }
    }
}

}  // namespace

// A fresh Importer per call, so the area and user caches cover one packet.
std::int32_t ImportPacketBytes(std::span<const std::uint8_t> bytes) {
    Importer importer;
    return importer.Packet(bytes);
}

void ImportPackets() {
    const std::string archive = ArchiveBaseName(OwnPackedAddress()) + ".ZIP";
    const std::string temp = NetTempDir();
    ChangeDir(temp);
    if (!FileExists(temp + "/" + archive)) {
        ConWriteln("  Can't find: " + temp + "/" + archive);
        WriteLog("$Can't find: " + temp + "/" + archive);
        return;
    }
    ConWriteln("Unpacking message packet");
    std::string refused;
    // A refused archive is deleted and nothing else is taken.
    if (!UnpackArchive(temp, archive, refused)) {
        WriteLog(CallerText("$Packet archive from " + LinkDisplay() + " refused: " + refused));
        DeleteFile(temp + "/" + archive);
        return;
    }
    ConWriteln(".");
    // With no packet inside, the archive is left in place.
    if (PacketFiles(temp).empty()) {
        ConWriteln("  Can't find: " + temp + "/*.BE");
        WriteLog("$Can't find: " + temp + "/*.BE");
        return;
    }
    DeleteFile(temp + "/" + archive);
    // Pointers are confirmed only once the link's archive has unpacked with at least one packet in
    // it.
    ConfirmPointers(AllAreas());
    TakeAreaList(temp);
    // Read after the area list was applied, so areas the list added also get their bulletins.
    const std::vector<::AreaCfg> areas = AllAreas();
    // The directory is listed again after each packet is deleted.
    for (std::vector<std::string> files = PacketFiles(temp); !files.empty(); files = PacketFiles(temp)) {
        const std::string& file = files.front();
        ConWriteln("Importing messages from " + file);
        WriteLog(CallerText("Importing net messages from " + file));
        const std::string path = temp + "/" + file;
        // Read only what a packet of the size the limit allows can hold.
        if (static_cast<std::uint64_t>(FileLength(path)) <= UnpackLimitBytes()) ImportPacketBytes(ReadWhole(path));
        DeleteFile(path);
        ConWriteln("");
    }
    TakeBulletins(temp, areas);
    plat::RemoveDirContents(temp);
}

// Each listed record is matched against local areas by exact code. A matching network area takes
// the list's codes, flags and OldMsgs and keeps its other fields. A matching non-network area is
// only logged. A code with no local area is appended and its files are checked. Network areas
// missing from the list, compared ignoring case, are logged.
void ApplyAreaList() {
    const std::string listFile = NetAreaListFile();
    if (!FileExists(listFile)) return;
    const AreaListRead list = ReadAreaList(ReadWhole(listFile));
    std::set<std::string> listed;
    for (const ::AreaCfg& rec : list.Areas) {
        listed.insert(luma::UpCase(rec.AreaCode.view()));
        bool found = false;
        for (std::int32_t k = 0;; ++k) {
            ::AreaCfg local{};
            if (!ReadArea(local, k)) break;
            if (!(local.AreaCode.view() == rec.AreaCode.view())) continue;
            found = true;
            if (IsNetworkArea(local)) {
                // The four codes, the 16-bit field after them and the flags.
                std::memcpy(reinterpret_cast<char*>(&local) + 31, reinterpret_cast<const char*>(&rec) + 31, 20);
                local.OldMsgs = rec.OldMsgs;
                local.AreaFlags = rec.AreaFlags;
                std::int32_t recNo = k;
                WriteArea(local, recNo);
            } else {
                WriteLog("$Area [" + rec.AreaCode.str() + "] is requested for zNet usage");
            }
            break;
        }
        if (!found) {
            ::AreaCfg added = rec;
            // A record number of -1 makes WriteArea append a new record, and its number comes back
            // in recNo.
            std::int32_t recNo = -1;
            WriteArea(added, recNo);
            WriteLog("$Area [" + rec.AreaCode.str() + "] added by zNet remember to set access levels");
            added.RecNo = recNo;
            CheckAreaFiles(added);
        }
    }
    for (const ::AreaCfg& a : AllAreas())
        if (IsNetworkArea(a) && listed.count(luma::UpCase(a.AreaCode.view())) == 0)
            WriteLog("$Area [" + a.AreaCode.str() + "] is not active, should be deleted");
}

}  // namespace node
