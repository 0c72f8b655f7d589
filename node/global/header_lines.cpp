#include "node/global/header_lines.h"

#include <array>

#include "common/user_records.h"
#include "node/files/current_area.h"
#include "node/files/user_access.h"
#include "node/global/system_texts.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"

namespace node {

namespace {

constexpr std::size_t CacheSlots = 5;
constexpr std::size_t NameWidth = 45;
constexpr std::size_t MinNameWidth = 30;
constexpr std::size_t LastColumn = 78;  // the output wraps a longer line at its last space

template <typename Record>
struct NameCache {
    struct Slot {
        std::int32_t RecNo = -1;
        Record User{};
    };
    std::array<Slot, CacheSlots> Slots{};

    // The record of recNo: a hit leaves the order; a miss reads it into slot 1 and
    // moves the others down (what a failed read left is kept as well).
    const Record& Get(std::int32_t recNo, bool (*read)(Record&, std::int32_t)) {
        for (const Slot& s : Slots)
            if (s.RecNo == recNo) return s.User;
        for (std::size_t i = CacheSlots - 1; i > 0; --i) Slots[i] = Slots[i - 1];
        Slots[0].RecNo = recNo;
        Record got{};
        read(got, recNo);
        Slots[0].User = got;
        return Slots[0].User;
    }
};

NameCache<::LocalUsr> LocalNames;
NameCache<::NetUsr> NetNames;

std::string LocalName(std::int32_t recNo) { return CallerText(LocalNames.Get(recNo, &ReadLocalUser).Name.view()); }

// A network user's name followed by its board's address "@a.b.c" (at most 14 characters).
std::string NetName(std::int32_t recNo) {
    const ::NetUsr& u = NetNames.Get(recNo, &ReadNetUser);
    const int c = u.NetAddress[2] + 256 * u.NetAddress[3];
    const std::string address = "@" + IntToStr(u.NetAddress[0]) + "." + IntToStr(u.NetAddress[1]) + "." + IntToStr(c);
    return CallerText(u.Name.view()) + address.substr(0, 14);
}

std::string SenderName(const ::MsgHeader& h) {
    return (h.AddrFlags & MSGADDR_FROM_LOCAL) ? LocalName(h.FromUser) : NetName(h.FromUser);
}

std::string ReceiverName(const ::MsgHeader& h) {
    if (h.ToUser == MSG_TO_ALL) return SystemText(735);
    return (h.AddrFlags & MSGADDR_TO_LOCAL) ? LocalName(h.ToUser) : NetName(h.ToUser);
}

std::string Number(std::int32_t n) { return IntToStr(n, WithSeparators); }

std::string StatusColumns(std::uint8_t status) {
    struct Column {
        std::uint8_t Bit;
        std::string Text;
    };
    const Column columns[] = {{0x04, SystemText(760)}, {0x08, SystemText(761)},
                              {0x20, SystemText(763)}, {0x10, SystemText(762)}};
    std::string s;
    for (const Column& c : columns) s += (status & c.Bit) ? c.Text + " " : std::string("-    ");
    return s;
}

// The width of the name column of the From and To lines: 45, narrowed where the From
// line would otherwise be wrapped by the output (a long date such as
// "30th September 2026" after a name padded to 45).  Both lines take the same width so
// that their "at" columns stay one under the other.
std::size_t NameColumn(const std::string& timeAndDate) {
    const std::size_t fixed = StripAnsi(SystemText(723)).size() + StripAnsi(SystemText(730)).size() + timeAndDate.size();
    if (fixed + NameWidth <= LastColumn) return NameWidth;
    return fixed + MinNameWidth < LastColumn ? LastColumn - fixed : MinNameWidth;
}

std::string WrittenAt(const ::MsgHeader& h) {
    const LumaDateTime& w = h.Written;
    return FormatTimeAndDate(w.Year, w.Month, w.Day, w.Hour, w.Minute);
}

}  // namespace

void ResetNameCaches() {
    LocalNames = {};
    NetNames = {};
}

HeaderNames ResolveNames(const ::MsgHeader& h) {
    HeaderNames n;
    n.To = ReceiverName(h);
    n.From = SenderName(h);
    return n;
}

std::string HeaderLine(int line, const ::MsgHeader& h) {
    switch (line) {
        case 1:
            return SystemText(720) + CurrentArea.Area.Name.str();
        case 2: {
            std::string reply;
            if (h.ReplyTo > 0) reply += InsertIdx(SystemText(725), Number(h.ReplyTo), "&&");
            if (h.FirstReply > 0) reply += InsertIdx(SystemText(726), Number(h.FirstReply), "&&");
            std::string t = InsertIdx(SystemText(h.Lines == 1 ? 285 : 721), Number(h.MsgNo), "&1");
            t = InsertIdx(t, reply, "&2");
            return InsertIdx(t, Number(h.Lines), "&3");
        }
        case 3: {
            const std::string when = WrittenAt(h);
            return SystemText(723) + PadRight(SenderName(h), NameColumn(when)) + SystemText(730) + when;
        }
        case 4:
            return SystemText(722) + PadRight(ReceiverName(h), NameColumn(WrittenAt(h))) + SystemText(730) +
                   StatusColumns(h.MsgStatus);
        case 5:
            return SystemText(724) + CallerText(h.Subject.view());
        case 6:
            return (h.MsgStatus & MSGSTAT_ALIVE) ? SystemText(731) : SystemText(727);
        default:
            return {};
    }
}

}  // namespace node
