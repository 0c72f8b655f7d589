// What a user has not read yet in an area: the highest number, the new messages the
// user may read, and those addressed to the user.
#define LUMA16_BUILD
#include "luma16.h"
#include "message_files.h"
#include "message_index.h"
#include "record_blocks.h"

#include <memory>

namespace luma {
namespace {

constexpr std::int32_t kHeaderBlock = 65520 / MSGHEADER_SIZE;

bool Counts(const MsgHeader& h, std::int32_t user) {
    return (h.MsgStatus & MSGSTAT_PUBLIC) || (h.ToUser == user && (h.AddrFlags & MSGADDR_TO_LOCAL)) ||
           (h.FromUser == user && (h.AddrFlags & MSGADDR_FROM_LOCAL));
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
    auto block = std::make_unique_for_overwrite<MsgHeader[]>(luma::kHeaderBlock);
    mhd.SeekRec(first);
    for (;;) {
        std::int32_t got = luma::kHeaderBlock;
        if (!ReadBlock(mhd, block.get(), got) || got <= 0) break;
        for (std::int32_t i = 0; i < got; ++i) {
            const MsgHeader& h = block[i];
            if (luma::Counts(h, userRecNo)) ++*newCount;
            if (h.ToUser == userRecNo && (h.AddrFlags & MSGADDR_TO_LOCAL)) ++*toUserCount;
        }
        *highMsg = block[got - 1].MsgNo;
    }
}
