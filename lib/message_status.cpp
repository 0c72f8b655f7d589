// What a user has not read yet in an area: the highest number, the new messages the
// user may read, and those addressed to the user.
//
// Every header from the first unread one to the end is looked at (killed messages
// count too), so a caller who has read little makes this read most of the .MHD.  The
// headers are looked at where they lie, in the kept file's mapping: only the few
// bytes of each header that decide the counts are touched.  The .MHD is held
// (writers denied) while they are counted, so no header changes meanwhile.
#define LUMA16_BUILD
#include "luma16.h"
#include "message_files.h"
#include "message_index.h"

#include <span>

namespace luma {
namespace {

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

}  // namespace
}  // namespace luma

extern "C" void FIOREADMSGSTATUS(AreaCfg* area, LumaLong* lastRead, LumaLong userRecNo, LumaLong* highMsg,
                                 LumaLong* newCount, LumaLong* toUserCount) {
    *highMsg = *newCount = *toUserCount = 0;
    luma::AreaFiles files(*area);
    std::int32_t first = -1;
    {
        const luma::HeldMsgFile mix(files->Mix, plat::FileShare::DenyWrite);
        if (mix) first = luma::SearchIndex(luma::IndexEntries(files->Mix), *lastRead, luma::IndexMatch::Greater);
    }
    const luma::HeldMsgFile mhd(files->Mhd, plat::FileShare::DenyWrite);
    if (!mhd) return;
    const std::span<const std::byte> bytes = luma::HeaderBytes(files->Mhd);
    // A mapping starts on a page, so the headers are aligned.
    const std::span<const MsgHeader> headers(reinterpret_cast<const MsgHeader*>(bytes.data()),
                                             bytes.size() / MSGHEADER_SIZE);
    const auto count = static_cast<std::int32_t>(headers.size());
    if (first < 0 || first >= count) {
        if (count > 0) *highMsg = headers.back().MsgNo;
        return;
    }
    luma::Tally t;
    luma::Count(headers.subspan(static_cast<std::size_t>(first)), userRecNo, t);
    *highMsg = t.high;
    *newCount = t.fresh;
    *toUserCount = t.toUser;
}
