// Writing the message base: new messages with their number, stamp, text, index entry
// and place in the reply chain; header updates.
//
// A writer holds .MHD (deny all) from reading the last header until its index entry
// is written and the reply chain is linked, always opening .MHD before .MIX; readers
// never hold both.  So the index never has gaps from writers overtaking each other,
// and two replies to one message cannot both read the old chain and lose a link.
// A new message's writer takes .MTX first and keeps it until its header is stored, so
// that a rewrite of the area (the sysop's purge, which takes .MTX, .MHD and .MIX in
// that order) never comes between the text and the header that points at it.
// The files stay open between calls (message_files.h); a write holds each under the
// exclusive lock and writes text, header and index entry in that order, each with
// one write at its place, so a writer stopped at any point leaves at most an
// unreferenced text or a header whose index entry the next writer fills in.
#define LUMA16_BUILD
#include "luma16.h"
#include "common/message_stamp.h"
#include "library_log.h"
#include "message_files.h"
#include "message_index.h"

#include <algorithm>
#include <climits>
#include <span>
#include <string>
#include <unordered_set>

namespace luma {
namespace {

using plat::FileShare;

// How far back a new message looks for the newest stamp written on this board.
constexpr std::int32_t kStampLookBack = 16;

template <class T>
std::span<const std::byte> BytesOf(const T& rec) {
    return std::as_bytes(std::span(&rec, 1));
}

std::int32_t HeaderCount(KeptMsgFile& mhd) { return static_cast<std::int32_t>(HeaderBytes(mhd).size() / MSGHEADER_SIZE); }

bool WriteHeaderAt(KeptMsgFile& mhd, const MsgHeader& hdr) {
    const std::int32_t recNo = hdr.RecNo;
    return recNo >= 0 && mhd.WriteAt(std::int64_t{recNo} * MSGHEADER_SIZE, BytesOf(hdr));
}

void WriteIndexAt(KeptMsgFile& mix, std::int32_t recNo, MsgIndex msgNo) {
    mix.WriteAt(std::int64_t{recNo} * static_cast<std::int64_t>(sizeof(MsgIndex)), BytesOf(msgNo));
}

// Gives a new message the number after the last header and, when it is written by a
// local user, a stamp above the newest local stamp of the area.
void NumberNewMessage(KeptMsgFile& mhd, std::int32_t count, MsgHeader& hdr) {
    const std::span<const std::byte> headers = HeaderBytes(mhd);
    const std::int32_t got = std::min(count, kStampLookBack);
    std::int32_t lastLocal = 0;
    MsgHeader h{};
    for (std::int32_t r = count - 1; r >= count - got; --r) {
        ReadHeaderAt(headers, r, h);
        if (h.AddrFlags & MSGADDR_FROM_LOCAL) {
            lastLocal = h.Stamp;
            break;
        }
    }
    MsgHeader last{};
    const bool any = got > 0 && ReadHeaderAt(headers, count - 1, last);
    hdr.MsgNo = any ? static_cast<std::int32_t>(static_cast<std::uint32_t>(last.MsgNo) + 1u) : 1;
    if (hdr.AddrFlags & MSGADDR_FROM_LOCAL) hdr.Stamp = NextStamp(StampOf(plat::LocalNow()), lastLocal);
}

// The index entry of recNo, with .MHD held.  When the index is short because a writer
// stopped between its header and its index entry, the missing entries are filled
// from their headers first.
void WriteIndexEntry(KeptMsgFile& mhd, KeptMsgFile& mix, std::int32_t recNo, std::int32_t msgNo) {
    const auto entries = static_cast<std::int32_t>(mix.Size() / static_cast<std::int64_t>(sizeof(MsgIndex)));
    for (std::int32_t r = entries; r < recNo; ++r) {
        MsgHeader h{};
        WriteIndexAt(mix, r, ReadHeaderAt(HeaderBytes(mhd), r, h) ? h.MsgNo : 0);
    }
    WriteIndexAt(mix, recNo, msgNo);
}

// Writes hdr as a new message or over its own record, with .MHD and .MIX held; false
// when the header could not be written.
bool WriteHeaderHeld(KeptMsgFile& mhd, KeptMsgFile& mix, MsgHeader& hdr, std::int32_t& recNo) {
    const std::int32_t count = HeaderCount(mhd);
    std::int32_t pos = recNo;
    if (hdr.MsgNo < 1 || recNo < 0 || recNo >= count) {
        NumberNewMessage(mhd, count, hdr);
        pos = count;
    }
    hdr.RecNo = pos;
    recNo = pos;
    if (!WriteHeaderAt(mhd, hdr)) return false;
    WriteIndexEntry(mhd, mix, pos, hdr.MsgNo);
    return true;
}

// The header of message msgNo, with .MHD and .MIX held; false when it is gone.
bool FindHeld(KeptMsgFile& mhd, KeptMsgFile& mix, std::int32_t msgNo, MsgHeader& out) {
    MsgHeader h;
    if (!ReadHeaderAt(HeaderBytes(mhd), SearchIndex(IndexEntries(mix), msgNo, IndexMatch::Equal), h) ||
        h.MsgNo != msgNo)
        return false;
    out = h;
    return true;
}

// Adds the stored reply to the chain of the message it answers: the answered
// message's FirstReply, then NextReply from reply to reply.  A chain whose first
// reply is gone starts again with this reply; a chain that runs into a missing
// message or back into itself (damaged) gets this reply where it breaks off.
void LinkReply(KeptMsgFile& mhd, KeptMsgFile& mix, const MsgHeader& reply) {
    const std::int32_t no = reply.MsgNo;
    if (reply.ReplyTo <= 0 || reply.ReplyTo == no) return;
    MsgHeader answered;
    if (!FindHeld(mhd, mix, reply.ReplyTo, answered)) return;  // gone: stored without a link
    if (answered.FirstReply == no) return;
    MsgHeader r;
    if (answered.FirstReply == 0 || !FindHeld(mhd, mix, answered.FirstReply, r)) {
        answered.FirstReply = no;
        WriteHeaderAt(mhd, answered);
        return;
    }
    const std::int32_t limit = HeaderCount(mhd);
    std::unordered_set<std::int32_t> seen{r.MsgNo};
    for (std::int32_t steps = 0; r.NextReply != 0 && r.NextReply != no; ++steps) {
        const std::int32_t nextNo = r.NextReply;
        MsgHeader next;
        if (steps >= limit || seen.count(nextNo) || !FindHeld(mhd, mix, nextNo, next)) break;
        seen.insert(nextNo);
        r = next;
    }
    if (r.NextReply == no) return;  // already linked
    r.NextReply = no;
    WriteHeaderAt(mhd, r);
}

// The failure answer of a message write: no number and no record, and the reason in
// the sysop log.
void NotStored(const char* operation, MsgHeader& hdr, const AreaCfg& area, const KeptMsgFile& file) {
    LogFailure(std::string(operation) + ": message not stored in area " + std::string(area.AreaCode.view()) +
               ", cannot write " + file.Name());
    hdr.MsgNo = 0;
    hdr.RecNo = -1;
}

// Holds .MHD and then .MIX to write, and writes the header; false (with the failure
// logged) when a file cannot be held or the header not written.
bool StoreHeader(const char* operation, KeptArea& files, const AreaCfg& area, MsgHeader& hdr, std::int32_t& recNo,
                 HeldMsgFile& mhd, HeldMsgFile& mix) {
    const bool create = CreatesMsgFiles(area);
    const bool held = mhd.Take(files.Mhd, FileShare::DenyAll, create) && mix.Take(files.Mix, FileShare::DenyAll, create);
    if (!held || !WriteHeaderHeld(files.Mhd, files.Mix, hdr, recNo)) {
        NotStored(operation, hdr, area, mhd ? files.Mix : files.Mhd);
        return false;
    }
    return true;
}

}  // namespace
}  // namespace luma

extern "C" {

void FIOWRITEMSGHEADER(MsgHeader* hdr, AreaCfg* area, LumaLong* recNo) {
    luma::AreaFiles files(*area);
    luma::HeldMsgFile mhd, mix;
    std::int32_t rec = *recNo;
    if (luma::StoreHeader("FIOWRITEMSGHEADER", *files, *area, *hdr, rec, mhd, mix)) *recNo = rec;
    else *recNo = -1;
}

void FIOUPDATEMSGHEADER(MsgHeader* hdr, AreaCfg* area) {
    // Only a stored header is replaced; a record number outside the file writes nothing.
    // When the area was rewritten since the header was read (a purge moves messages to
    // other records), the message is found again by its number; a message that is gone
    // is not written back over another one.
    luma::AreaFiles files(*area);
    const luma::HeldMsgFile mhd(files->Mhd, plat::FileShare::DenyAll);
    if (!mhd) return;
    MsgHeader stored{};
    const std::int32_t msgNo = hdr->MsgNo;
    if (!luma::ReadHeaderAt(luma::HeaderBytes(files->Mhd), hdr->RecNo, stored) || stored.MsgNo != msgNo) {
        stored.MsgNo = 0;
        if (msgNo > 0) {
            const luma::HeldMsgFile mix(files->Mix, plat::FileShare::DenyWrite);
            if (mix && luma::FindHeld(files->Mhd, files->Mix, msgNo, stored)) hdr->RecNo = stored.RecNo;
        }
    }
    if (stored.MsgNo == msgNo && msgNo > 0 && hdr->RecNo >= 0 && hdr->RecNo < luma::HeaderCount(files->Mhd))
        luma::WriteHeaderAt(files->Mhd, *hdr);
}

void FIOWRITEMSG(MsgHeader* hdr, AreaCfg* area, const unsigned char* text) {
    std::int32_t len = luma::TransferLength(hdr->TextLen);
    if (text == nullptr) len = 0;
    luma::AreaFiles files(*area);
    const luma::HeldMsgFile mtx(files->Mtx, plat::FileShare::DenyAll, luma::CreatesMsgFiles(*area), false);
    if (!mtx) {
        luma::NotStored("FIOWRITEMSG", *hdr, *area, files->Mtx);
        return;
    }
    const std::int64_t end = files->Mtx.Size();
    hdr->TextPos = static_cast<std::int32_t>(std::min<std::int64_t>(end, INT32_MAX));
    std::int32_t written = len;
    if (len > 0 && !files->Mtx.WriteAt(end, std::as_bytes(std::span(text, static_cast<std::size_t>(len)))))
        written = 0;
    hdr->TextLen = written;
    hdr->MsgStatus |= MSGSTAT_ALIVE;
    luma::HeldMsgFile mhd, mix;
    std::int32_t recNo = hdr->RecNo;
    // A text whose header cannot be stored stays in the file unreferenced, as a
    // rewritten message's old text does.
    if (luma::StoreHeader("FIOWRITEMSG", *files, *area, *hdr, recNo, mhd, mix)) luma::LinkReply(files->Mhd, files->Mix, *hdr);
}

}  // extern "C"
