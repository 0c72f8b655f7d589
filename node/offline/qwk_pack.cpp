/*
 * Writes the files of a QWK packet into a folder. WriteQwkFiles walks the area records in order
 * and, for each area the caller takes offline, reads the messages numbered above the caller's
 * last-read. Each message is appended to MESSAGES.DAT, and its NDX record goes to that area's NDX
 * and, when addressed to the caller, to PERSONAL.NDX. It then writes the NDX files, MESSAGES.DAT
 * and CONTROL.DAT, copying the board screens. The returned per-area highest numbers feed
 * MoveOfflinePointers, which callers run only after the packet arrived. Like the commands, it
 * reads the current area's registration from CurrentArea in memory.
 */
#include "node/offline/qwk_pack.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <map>

#include "common/message_records.h"
#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/last_read.h"
#include "node/global/header_lines.h"
#include "node/global/user_fields.h"
#include "node/offline/qwk_format.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"

namespace node {

namespace {

std::string Two(int n) {
    char b[8];
    // Only the last two digits are kept, so a year of 1999 gives "99".
    std::snprintf(b, sizeof b, "%02d", n % 100);
    return b;
}

bool ToCaller(const ::MsgHeader& h) { return (h.AddrFlags & MSGADDR_TO_LOCAL) && h.ToUser == CurrentUserRecNo; }
bool FromCaller(const ::MsgHeader& h) { return (h.AddrFlags & MSGADDR_FROM_LOCAL) && h.FromUser == CurrentUserRecNo; }

// A message goes offline when the caller may read it, it is alive, and, when private,
// it is the caller's own correspondence (an area sysop's right to read others'
// private mail stays on line).
bool GoesOffline(const ::MsgHeader& h, ::AreaCfg& area) {
    if ((h.MsgStatus & MSGSTAT_ALIVE) == 0 || !MayReadMsg(h, area)) return false;
    // A private message goes only when it is addressed to the caller or written by the caller.
    return (h.MsgStatus & MSGSTAT_PUBLIC) != 0 || ToCaller(h) || FromCaller(h);
}

// The caller's registration in an area: the current area's is the one in memory.
::UsrAreaReg RegIn(::AreaCfg& area) {
    if (area.RecNo == CurrentArea.Area.RecNo && CurrentArea.RegUser == CurrentUserRecNo) return CurrentArea.Reg;
    ::UsrAreaReg reg{};
    Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
    return reg;
}

bool WriteWhole(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // The stream's state after the write, so a failed open also gives false.
    return static_cast<bool>(out);
}

// A screen as plain text for the reader: colour sequences and other control codes
// but the line ends left out.
std::string PlainScreen(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\x1b') {
            // An ESC followed by [ is skipped together with everything up to its final byte in
            // @..~. A lone ESC is dropped by itself.
            if (i + 1 < raw.size() && raw[i + 1] == '[') {
                i += 2;
                while (i < raw.size() && !(raw[i] >= '@' && raw[i] <= '~')) ++i;
            }
            continue;
        }
        if (c == '\x1a') break;  // the end-of-file mark of old editors
        // Bytes of 0x80 and above pass, since the comparison is made on the unsigned value.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n') out += c;
    }
    return out;
}

// Copies the board screen name (BULLETS/<name>.<language>) into the packet as name;
// the name as CONTROL.DAT gives it, or "" when the board has no such screen.
std::string CopyScreen(const std::string& dir, const std::string& name) {
    // The file name ends in the caller's language letter. The packet copy is named without that
    // suffix.
    const std::string from = SystemPaths.BulletsDir.str() + "/" + name + "." + std::string(1, UserLanguage());
    if (!FileExists(from)) return "";
    return WriteWhole(dir + "/" + name, PlainScreen(from)) ? name : "";
}

}  // namespace

std::string QwkBbsId() {
    const std::string configured = MainCfg.QwkId.str();
    // A configured id that fails ValidBbsId, for example one in lower case, falls back to one made
    // from the board name.
    return ValidBbsId(configured) ? configured : BbsIdFromName(MainCfg.BoardName.view());
}

bool TakesOffline(::AreaCfg& area, const ::UsrAreaReg& reg) {
    if ((reg.RegFlags & REGFLAG_MEMBER) == 0 || (reg.RegFlags & REGFLAG_NO_OFFLINE) != 0) return false;
    ::UsrAreaReg copy = reg;
    // The access check is made on a copy, since the library takes a non-const pointer.
    return Lib.USRHAVEACCESS(0, &area, &copy, CurrentUserRecord()) != 0;
}

QwkPackResult WriteQwkFiles(const std::string& dir) {
    QwkPackResult result;
    const std::string bbsId = QwkBbsId();
    std::string messages = QwkFirstBlock("Produced by TARN-HUB for " + MainCfg.BoardName.str());
    std::map<std::uint16_t, std::string> ndx;
    std::string personal;
    std::vector<QwkArea> areas;
    std::vector<std::uint8_t> text(MSG_TEXT_MAX + 1);

    ::AreaCfg area{};
    // Records stop at 65536, so each record number fits the 16-bit conference number it becomes.
    for (LumaLong rec = 0; rec < 65536 && Lib.FIOREADAREACFG(&area, rec); ++rec) {
        const ::UsrAreaReg reg = RegIn(area);
        if (!TakesOffline(area, reg)) continue;
        const auto conference = static_cast<std::uint16_t>(rec);
        // An area the caller takes is listed in CONTROL.DAT even when it has no new messages.
        areas.push_back({conference, area.Name.str()});
        PackedArea packed{area.RecNo, 0};
        // From the first message after the caller's last-read one, record by record.
        ::MsgHeader h{};
        h.MsgNo = reg.LastRead;
        // When no message lies beyond last-read, the area adds nothing to the pointers.
        if (!Lib.FIOFINDNEXTMSG(&h, &area)) continue;
        for (std::int32_t hdrRec = h.RecNo;; ++hdrRec) {
            // The header found above is used without being read again. After it, headers are read
            // record by record until a read fails.
            if (hdrRec != h.RecNo && !Lib.FIOREADMSGHEADER(&h, &area, hdrRec)) break;
            if (h.MsgNo <= reg.LastRead || !GoesOffline(h, area)) continue;
            ::MsgHeader copy = h;
            // The text is read through a copy of the header, and the length is then taken from
            // that copy.
            Lib.FIOREADMSGBUF(&copy, &area, text.data());
            const HeaderNames names = ResolveNames(h);
            QwkMessage m;
            m.Private = (h.MsgStatus & MSGSTAT_PUBLIC) == 0;
            m.Number = h.MsgNo;
            const ::LumaDateTime w = h.Written;
            m.Date = Two(w.Month) + "-" + Two(w.Day) + "-" + Two(w.Year);
            m.Time = Two(w.Hour) + ":" + Two(w.Minute);
            m.To = names.To;
            m.From = names.From;
            m.Subject = h.Subject.str();
            m.ReplyTo = h.ReplyTo;
            m.Conference = conference;
            m.Logical = static_cast<std::uint16_t>(result.Messages + 1);
            const std::int32_t textLen = copy.TextLen;  // copied out of the packed header
            m.Text.assign(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(std::max(textLen, 0)));
            // This is the 1-based block where the new header will start, taken before appending.
            // The first message starts at block 2, after the 128-byte first block.
            const auto block = static_cast<std::uint32_t>(messages.size() / QwkBlockSize + 1);
            AppendQwkMessage(messages, m);
            const auto rec5 = NdxRecord(block, static_cast<std::uint8_t>(conference));
            ndx[conference].append(reinterpret_cast<const char*>(rec5.data()), rec5.size());
            if (ToCaller(h)) personal.append(reinterpret_cast<const char*>(rec5.data()), rec5.size());
            ++result.Messages;
            const std::int32_t msgNo = h.MsgNo;
            packed.High = std::max(packed.High, msgNo);
        }
        // Only areas that produced at least one message take part in moving the pointers.
        if (packed.High > 0) result.Areas.push_back(packed);
    }

    for (const auto& [conference, records] : ndx) {
        char name[16];
        // Conference 7 gives "/007.NDX". The map keeps the files in conference order.
        std::snprintf(name, sizeof name, "/%03u.NDX", static_cast<unsigned>(conference));
        WriteWhole(dir + name, records);
    }
    if (!personal.empty()) WriteWhole(dir + "/PERSONAL.NDX", personal);
    WriteWhole(dir + "/MESSAGES.DAT", messages);

    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    GetDate(year, month, day);
    GetTime(hour, minute);
    QwkControl c;
    c.BoardName = MainCfg.BoardName.str();
    c.Place = MainCfg.Location.str();
    c.Phone = MainCfg.PhoneNumber.str();
    c.Sysop = MainCfg.SysOpName.str();
    c.BbsId = bbsId;
    // The year is written in full here, unlike the two-digit message dates. The seconds are always
    // "00".
    c.DateTime = Two(month) + "-" + Two(day) + "-" + std::to_string(year) + "," + Two(hour) + ":" + Two(minute) + ":00";
    c.Caller = CurrentUserRecord()->Name.str();
    c.Messages = result.Messages;
    c.Areas = std::move(areas);
    c.Welcome = CopyScreen(dir, "WELCOME");
    c.News = CopyScreen(dir, "NEWS");
    WriteWhole(dir + "/CONTROL.DAT", ControlDat(c));
    return result;
}

void MoveOfflinePointers(const std::vector<PackedArea>& areas) {
    for (const PackedArea& p : areas) {
        // The pointers only rise: a last-read already at or beyond High is left as it is. The
        // current area is changed in memory and saved from there.
        RaiseSavedLastRead(p.RecNo, p.High);
        if (p.RecNo == CurrentArea.Area.RecNo && CurrentArea.RegUser == CurrentUserRecNo) {
            if (CurrentArea.Reg.LastRead < p.High) CurrentArea.Reg.LastRead = p.High;
            SaveAreaReg();
            continue;
        }
        ::AreaCfg area{};
        if (!Lib.FIOREADAREACFG(&area, p.RecNo)) continue;
        ::UsrAreaReg reg{};
        Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
        if (reg.LastRead >= p.High) continue;
        reg.LastRead = p.High;
        std::int32_t user = CurrentUserRecNo;
        Lib.FIOWRITEUSRAREAREG(&reg, &area, &user);
    }
}

}  // namespace node
