/*
 * Decides which messages of the current area the caller may see, keeps the current message, steps
 * to the next or previous visible message, and counts the unread ones. The current message lives
 * in shared globals: CurrentMsgNo, CurrentHdrRecNo and, when allocated, Buffers.MessageMemory.
 * Forward steps go through the library's FIOFINDNEXTMSG, while backward steps read .MHD records
 * directly. ScanArea first finds its start record through the index (ScanStart), then reads
 * headers in blocks from there and fills the message marks through MarkIndex, MarkBase and
 * MarkEntries.
 */
#include "node/files/area_scan.h"

#include <array>

#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_files.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "node/global/message_marks.h"

namespace node {
namespace {

// Both sizes fix the stack arrays the scans read into, so raising them raises stack use.
constexpr std::int32_t HeaderBlock = 64;  // headers read at once by the scan
constexpr std::int32_t IndexBlock = 4096; // index entries read at once

bool ToCaller(const ::MsgHeader& hdr) {
    return (hdr.AddrFlags & MSGADDR_TO_LOCAL) != 0 && hdr.ToUser == CurrentUserRecNo;
}

bool FromCaller(const ::MsgHeader& hdr) {
    return (hdr.AddrFlags & MSGADDR_FROM_LOCAL) != 0 && hdr.FromUser == CurrentUserRecNo;
}

// Unlike MakeCurrentMsg, this sets only the number and header record and leaves
// Buffers.MessageMemory untouched.
void MakeCurrent(const ::MsgHeader& hdr) {
    CurrentMsgNo = hdr.MsgNo;
    CurrentHdrRecNo = hdr.RecNo;
}

// The header record to scan from: the one after the highest existing message
// numbered at most lastRead (the nearest lower one when lastRead was removed); 0 when
// lastRead is 0 or no such message exists.  One pass over the index finds it.
std::int32_t ScanStart(std::int32_t lastRead) {
    // Does not assume the index is sorted; it keeps the largest number not above lastRead anywhere
    // in it. Index [3,5,9] with lastRead 7 keeps 5 at record 1 and returns 2. With lastRead 2
    // nothing qualifies, bestRec stays -1, and the result is 0.
    if (lastRead <= 0) return 0;
    OpenMixFile(OpenMode::ReadDenyWrite);
    std::array<MsgIndex, IndexBlock> block{};
    std::int32_t base = 0, best = 0, bestRec = -1, got = 0;
    while (ReadBoardRecs(MixFile(), std::as_writable_bytes(std::span(block)), IndexBlock, got) && got > 0) {
        for (std::int32_t i = 0; i < got; ++i) {
            const MsgIndex n = block[static_cast<std::size_t>(i)];
            if (n >= 1 && n <= lastRead && n > best) {
                best = n;
                bestRec = base + i;
            }
        }
        base += got;
    }
    CloseMixFile();
    return bestRec + 1;
}

}  // namespace

bool IsVisible(const ::MsgHeader& hdr, bool areaSysop) {
    return (hdr.MsgStatus & MSGSTAT_PUBLIC) != 0 || ToCaller(hdr) || FromCaller(hdr) || areaSysop;
}

bool MayReadMsg(const ::MsgHeader& hdr) { return MayReadMsg(hdr, CurrentArea.Area); }

bool MayReadMsg(const ::MsgHeader& hdr, ::AreaCfg& area) {
    // For the current area the caller's right 6 is already known; another area needs the caller's
    // registration there read, and access 6 asked of the library with it.
    if (&area == &CurrentArea.Area) return IsVisible(hdr, HaveRight(6));
    ::UsrAreaReg reg{};
    Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
    return IsVisible(hdr, Lib.USRHAVEACCESS(6, &area, &reg, CurrentUserRecord()) != 0);
}

bool FindReadableMsg(std::int32_t msgNo, ::MsgHeader& hdr) {
    if (msgNo <= 0) return false;
    ::MsgHeader h{};
    if (!FindCurrentAreaMsg(h, msgNo) || !MayReadMsg(h)) return false;
    hdr = h;
    return true;
}

void MakeCurrentMsg(const ::MsgHeader& hdr) {
    if (Buffers.MessageMemory) *Buffers.MessageMemory = hdr;
    CurrentMsgNo = hdr.MsgNo;
    CurrentHdrRecNo = hdr.RecNo;
}

void ClearCurrentMsg() { MakeCurrentMsg(::MsgHeader{}); }

void CurrentFromLastRead() {
    ::MsgHeader h{};
    if (FindReadableMsg(CurrentArea.Reg.LastRead, h)) {
        MakeCurrentMsg(h);
        return;
    }
    ClearCurrentMsg();
    if (Buffers.MessageMemory) Buffers.MessageMemory->MsgNo = CurrentArea.Reg.LastRead;  // "+" goes on after it
}

bool NextVisibleMsg(::MsgHeader& hdr) {
    // When the found message is not visible, hdr already holds it but the current message is not
    // moved.
    if (!Lib.FIOFINDNEXTMSG(&hdr, &CurrentArea.Area)) return false;
    if (!IsVisible(hdr, HaveRight(6))) return false;
    MakeCurrent(hdr);
    return true;
}

bool PrevVisibleMsg(::MsgHeader& hdr) {
    const ::MsgHeader kept = hdr;
    const bool sysop = HaveRight(6);
    bool found = false;
    OpenMhdFile(OpenMode::ReadDenyWrite);
    const std::int32_t count = BoardRecCount(MhdFile());
    // The start is clamped to the record count, so a current record past the end of a shortened
    // file begins at the last record.
    for (std::int32_t r = (CurrentHdrRecNo < count ? CurrentHdrRecNo : count) - 1; r >= 0 && !found; --r) {
        std::int32_t got = 0;
        SeekBoardRec(MhdFile(), r);
        if (!ReadBoardRecs(MhdFile(), std::as_writable_bytes(std::span(&hdr, 1)), 1, got) || got != 1) break;
        // Records are read raw, so RecNo is taken from the position read.
        hdr.RecNo = r;
        found = IsVisible(hdr, sysop);
    }
    CloseMhdFile();
    if (!found) {
        // The loop has overwritten hdr; the caller's header is put back.
        hdr = kept;
        return false;
    }
    MakeCurrent(hdr);
    return true;
}

void ScanArea(std::int32_t& high, std::int32_t& fresh, std::int32_t& toMe, bool buildMarks) {
    high = fresh = toMe = 0;
    if (buildMarks) ResetMessagePosition();
    const bool sysop = HaveRight(6);
    const std::int32_t start = ScanStart(CurrentArea.Reg.LastRead);
    std::int32_t* marks = Buffers.MessageMarks.get();

    OpenMhdFile(OpenMode::ReadDenyWrite);
    const std::int32_t count = BoardRecCount(MhdFile());
    if (count > 0) {
        std::array<::MsgHeader, HeaderBlock> block{};
        std::int32_t got = 0;
        SeekBoardRec(MhdFile(), start);
        // Reading goes on block by block from start until a read returns nothing; a start at or
        // past count reads nothing.
        while (start < count &&
               ReadBoardRecs(MhdFile(), std::as_writable_bytes(std::span(block)), HeaderBlock, got) && got > 0) {
            for (std::int32_t i = 0; i < got; ++i) {
                const ::MsgHeader& h = block[static_cast<std::size_t>(i)];
                // The caller's own messages are no news to him.
                if (!IsVisible(h, sysop) || FromCaller(h)) continue;
                ++fresh;
                if (ToCaller(h)) ++toMe;
                // MarkIndex is 1-based and stops at MarkEntries. Each mark holds the message
                // number relative to MarkBase, so MsgNo 105 with MarkBase 100 is stored as 6.
                if (buildMarks && marks != nullptr && MarkIndex <= MarkEntries) {
                    marks[MarkIndex - 1] = h.MsgNo - MarkBase + 1;
                    ++MarkIndex;
                }
            }
        }
        ::MsgHeader last{};
        // high comes from the last header record, not from the scanned ones, so it is set even
        // when nothing is unread.
        SeekBoardRec(MhdFile(), count - 1);
        if (ReadBoardRecs(MhdFile(), std::as_writable_bytes(std::span(&last, 1)), 1, got) && got == 1)
            high = last.MsgNo;
    }
    CloseMhdFile();
    // The marks are walked again from the first.
    if (buildMarks) MarkIndex = 1;

    if (buildMarks && CurrentArea.Area.OldMsgs != 0) {
        // One NextMark per excess message, with fresh lowered to OldMsgs: fresh 30 and OldMsgs 20
        // give 10 calls.
        while (fresh > CurrentArea.Area.OldMsgs) {
            --fresh;
            NextMark();
        }
    }
    if (CurrentArea.Reg.LastRead > high) CurrentArea.Reg.LastRead = high;
    ClearCurrentMsg();
}

}  // namespace node
