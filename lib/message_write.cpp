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
#define LUMA16_BUILD
#include "luma16.h"
#include "common/message_stamp.h"
#include "library_log.h"
#include "message_files.h"
#include "message_index.h"
#include "record_blocks.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace luma {
namespace {

// How far back a new message looks for the newest stamp written on this board.
constexpr std::int32_t kStampLookBack = 16;

bool WriteHeaderAt(RecordFile& mhd, const MsgHeader& hdr) {
    mhd.SeekRec(hdr.RecNo);
    std::int32_t n = 1;
    return WriteBlock(mhd, &hdr, n) && n == 1;
}

void WriteIndexAt(RecordFile& mix, std::int32_t recNo, MsgIndex msgNo) {
    mix.SeekRec(recNo);
    std::int32_t n = 1;
    WriteBlock(mix, &msgNo, n);
}

// Gives a new message the number after the last header and, when it is written by a
// local user, a stamp above the newest local stamp of the area.
void NumberNewMessage(RecordFile& mhd, std::int32_t count, MsgHeader& hdr) {
    MsgHeader tail[kStampLookBack];
    std::int32_t got = 0;
    if (count > 0) {
        got = std::min(count, kStampLookBack);
        mhd.SeekRec(count - got);
        if (!ReadBlock(mhd, tail, got)) got = 0;
    }
    std::int32_t lastLocal = 0;
    for (std::int32_t i = got - 1; i >= 0; --i)
        if (tail[i].AddrFlags & MSGADDR_FROM_LOCAL) {
            lastLocal = tail[i].Stamp;
            break;
        }
    hdr.MsgNo = got > 0 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(tail[got - 1].MsgNo) + 1u) : 1;
    if (hdr.AddrFlags & MSGADDR_FROM_LOCAL) hdr.Stamp = NextStamp(StampOf(plat::LocalNow()), lastLocal);
}

// The index entry of recNo, with .MHD held.  When the index is short because a writer
// stopped between its header and its index entry, the missing entries are filled
// from their headers first.
void WriteIndexEntry(RecordFile& mhd, RecordFile& mix, std::int32_t recNo, std::int32_t msgNo) {
    for (std::int32_t r = mix.RecCount(); r < recNo; ++r) {
        MsgHeader h{};
        WriteIndexAt(mix, r, ReadHeaderAt(mhd, r, h) ? h.MsgNo : 0);
    }
    WriteIndexAt(mix, recNo, msgNo);
}

// Writes hdr as a new message or over its own record, with .MHD and .MIX held; false
// when the header could not be written.
bool WriteHeaderHeld(RecordFile& mhd, RecordFile& mix, MsgHeader& hdr, std::int32_t& recNo) {
    const std::int32_t count = mhd.RecCount();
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
bool FindHeld(RecordFile& mhd, RecordFile& mix, std::int32_t msgNo, MsgHeader& out) {
    MsgHeader h;
    if (!ReadHeaderAt(mhd, SearchIndex(mix, msgNo, IndexMatch::Equal), h) || h.MsgNo != msgNo) return false;
    out = h;
    return true;
}

// Adds the stored reply to the chain of the message it answers: the answered
// message's FirstReply, then NextReply from reply to reply.  A chain whose first
// reply is gone starts again with this reply; a chain that runs into a missing
// message or back into itself (damaged) gets this reply where it breaks off.
void LinkReply(RecordFile& mhd, RecordFile& mix, const MsgHeader& reply) {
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
    const std::int32_t limit = mhd.RecCount();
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

// Opens .MHD and .MIX of the area for reading and writing, denying all, in that order;
// a new area's missing files are created.
bool OpenForWriting(const AreaCfg& area, RecordFile& mhd, RecordFile& mix) {
    return OpenMsgFileToWrite(mhd, area, MsgFile::Headers, OpenMode::ReadWriteDenyAll) &&
           OpenMsgFileToWrite(mix, area, MsgFile::Index, OpenMode::ReadWriteDenyAll);
}

// Of the two files a header write needs, the one that failed.
const RecordFile& FailedFile(const RecordFile& mhd, const RecordFile& mix) {
    return mhd.IsOpen() && !mix.IsOpen() ? mix : mhd;
}

// The failure answer of a message write: no number and no record, and the reason in
// the sysop log.
void NotStored(const char* operation, MsgHeader& hdr, const AreaCfg& area, const RecordFile& file) {
    LogFailure(std::string(operation) + ": message not stored in area " + std::string(area.AreaCode.view()) +
               ", cannot write " + file.FileName());
    hdr.MsgNo = 0;
    hdr.RecNo = -1;
}

}  // namespace
}  // namespace luma

extern "C" {

void FIOWRITEMSGHEADER(MsgHeader* hdr, AreaCfg* area, LumaLong* recNo) {
    luma::RecordFile mhd, mix;
    if (!luma::OpenForWriting(*area, mhd, mix) || !luma::WriteHeaderHeld(mhd, mix, *hdr, *recNo)) {
        luma::NotStored("FIOWRITEMSGHEADER", *hdr, *area, luma::FailedFile(mhd, mix));
        *recNo = -1;
    }
    mix.Close();
    mhd.Close();
}

void FIOUPDATEMSGHEADER(MsgHeader* hdr, AreaCfg* area) {
    // Only a stored header is replaced; a record number outside the file writes nothing.
    // When the area was rewritten since the header was read (a purge moves messages to
    // other records), the message is found again by its number; a message that is gone
    // is not written back over another one.
    luma::RecordFile mhd, mix;
    if (!luma::OpenMsgFile(mhd, *area, luma::MsgFile::Headers, luma::OpenMode::ReadWriteDenyAll)) return;
    MsgHeader stored{};
    const std::int32_t msgNo = hdr->MsgNo;
    if (!luma::ReadHeaderAt(mhd, hdr->RecNo, stored) || stored.MsgNo != msgNo) {
        stored.MsgNo = 0;
        if (msgNo > 0 && luma::OpenMsgFile(mix, *area, luma::MsgFile::Index, luma::OpenMode::ReadDenyWrite) &&
            luma::FindHeld(mhd, mix, msgNo, stored))
            hdr->RecNo = stored.RecNo;
        mix.Close();
    }
    if (stored.MsgNo == msgNo && msgNo > 0 && hdr->RecNo >= 0 && hdr->RecNo < mhd.RecCount())
        luma::WriteHeaderAt(mhd, *hdr);
    mhd.Close();
}

void FIOWRITEMSG(MsgHeader* hdr, AreaCfg* area, const unsigned char* text) {
    std::int32_t len = luma::TransferLength(hdr->TextLen);
    if (text == nullptr) len = 0;
    luma::RecordFile mtx;
    if (!luma::OpenMsgFileToWrite(mtx, *area, luma::MsgFile::Text, luma::OpenMode::ReadWriteDenyAll)) {
        luma::NotStored("FIOWRITEMSG", *hdr, *area, mtx);
        return;
    }
    mtx.SeekEnd();
    hdr->TextPos = mtx.RecPos();
    std::int32_t written = len;
    if (len > 0 && !WriteBlock(mtx, text, written)) written = 0;
    hdr->TextLen = written;
    hdr->MsgStatus |= MSGSTAT_ALIVE;
    luma::RecordFile mhd, mix;
    std::int32_t recNo = hdr->RecNo;
    if (luma::OpenForWriting(*area, mhd, mix) && luma::WriteHeaderHeld(mhd, mix, *hdr, recNo)) {
        luma::LinkReply(mhd, mix, *hdr);
    } else {
        // The text written above stays in the file unreferenced, as a rewritten
        // message's old text does.
        luma::NotStored("FIOWRITEMSG", *hdr, *area, luma::FailedFile(mhd, mix));
    }
    mix.Close();
    mhd.Close();
    mtx.Close();
}

}  // extern "C"
