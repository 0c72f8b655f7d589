// What a user has not read yet in an area: the highest number, the new messages the
// user may read, and those addressed to the user.
//
// Every header from the first unread one to the end is looked at (killed messages
// count too), so a caller who has read little makes this read most of the .MHD.  A
// long run is looked at through a read-only view of the file's pages rather than
// copied out in blocks: only the few bytes of each header that decide the counts are
// touched.  The .MHD stays open (writers denied) while the view is used, so no header
// changes and the file is not cut under it.
#define LUMA16_BUILD
#include "luma16.h"
#include "message_files.h"
#include "message_index.h"
#include "record_blocks.h"

#include <memory>
#include <span>

namespace luma {
namespace {

constexpr std::int32_t kHeaderBlock = 65520 / MSGHEADER_SIZE;
// Below this many unread headers a few block reads cost less than setting up a view.
constexpr std::int32_t kViewFrom = 4 * kHeaderBlock;

struct Tally {
    std::int32_t fresh = 0, toUser = 0, high = 0;
};

void Count(std::span<const MsgHeader> headers, std::int32_t user, Tally& t) {
    for (const MsgHeader& h : headers) {
        const bool toUser = h.ToUser == user && (h.AddrFlags & MSGADDR_TO_LOCAL);
        const bool fromUser = h.FromUser == user && (h.AddrFlags & MSGADDR_FROM_LOCAL);
        t.fresh += ((h.MsgStatus & MSGSTAT_PUBLIC) || toUser || fromUser) ? 1 : 0;
        t.toUser += toUser ? 1 : 0;
    }
    if (!headers.empty()) t.high = headers.back().MsgNo;
}

// Headers first .. count - 1 through a view of the file; false when it cannot be mapped.
bool CountInView(RecordFile& mhd, std::int32_t first, std::int32_t count, std::int32_t user, Tally& t) {
    plat::FileView view;
    if (!mhd.ViewRecs(view, count)) return false;
    const std::span<const MsgHeader> all(reinterpret_cast<const MsgHeader*>(view.Bytes().data()),
                                         static_cast<std::size_t>(count));
    Count(all.subspan(static_cast<std::size_t>(first)), user, t);
    return true;
}

// The same read in blocks, up to wherever the file ends.
void CountInBlocks(RecordFile& mhd, std::int32_t first, std::int32_t user, Tally& t) {
    auto block = std::make_unique_for_overwrite<MsgHeader[]>(kHeaderBlock);
    mhd.SeekRec(first);
    for (;;) {
        std::int32_t got = kHeaderBlock;
        if (!ReadBlock(mhd, block.get(), got) || got <= 0) break;
        Count(std::span<const MsgHeader>(block.get(), static_cast<std::size_t>(got)), user, t);
    }
}

}  // namespace
}  // namespace luma

extern "C" void FIOREADMSGSTATUS(AreaCfg* area, LumaLong* lastRead, LumaLong userRecNo, LumaLong* highMsg,
                                 LumaLong* newCount, LumaLong* toUserCount) {
    *highMsg = *newCount = *toUserCount = 0;
    std::int32_t first = -1;
    {
        luma::RecordFile mix;
        if (luma::OpenMsgFile(mix, *area, luma::MsgFile::Index, luma::OpenMode::ReadDenyWrite))
            first = luma::SearchIndex(mix, *lastRead, luma::IndexMatch::Greater);
    }
    luma::RecordFile mhd;
    if (!luma::OpenMsgFile(mhd, *area, luma::MsgFile::Headers, luma::OpenMode::ReadDenyWrite)) return;
    const std::int32_t count = mhd.RecCount();
    if (first < 0 || first >= count) {
        MsgHeader last;
        if (luma::ReadHeaderAt(mhd, count - 1, last)) *highMsg = last.MsgNo;
        return;
    }
    luma::Tally t;
    if (count - first < luma::kViewFrom || !luma::CountInView(mhd, first, count, userRecNo, t))
        luma::CountInBlocks(mhd, first, userRecNo, t);
    *highMsg = t.high;
    *newCount = t.fresh;
    *toUserCount = t.toUser;
}
