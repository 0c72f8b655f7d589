// Reading the message base: headers by record and by number, the next message, texts.
// Each read holds the file it reads under the shared lock for its own reads only.
#define LUMA16_BUILD
#include "luma16.h"
#include "message_files.h"
#include "message_index.h"

#include <algorithm>
#include <cstring>

namespace luma {
namespace {

using plat::FileShare;

bool ReadHeader(KeptArea& area, std::int32_t recNo, MsgHeader& hdr) {
    const HeldMsgFile held(area.Mhd, FileShare::DenyWrite);
    return held && ReadHeaderAt(HeaderBytes(area.Mhd), recNo, hdr);
}

// The header of the message the index search finds; false when there is none.
bool FindHeader(const AreaCfg& cfg, std::int32_t msgNo, IndexMatch how, MsgHeader& hdr) {
    AreaFiles area(cfg);
    std::int32_t rec = -1;
    {
        const HeldMsgFile held(area->Mix, FileShare::DenyWrite);
        if (!held) return false;
        rec = SearchIndex(IndexEntries(area->Mix), msgNo, how);
    }
    return rec >= 0 && ReadHeader(*area, rec, hdr);
}

}  // namespace
}  // namespace luma

extern "C" {

LumaBool FIOREADMSGHEADER(MsgHeader* hdr, AreaCfg* area, LumaLong recNo) {
    luma::AreaFiles files(*area);
    return luma::ReadHeader(*files, recNo, *hdr) ? 1 : 0;
}

LumaBool FIOFINDMSGNO(MsgHeader* hdr, AreaCfg* area, LumaLong msgNo) {
    return luma::FindHeader(*area, msgNo, luma::IndexMatch::Equal, *hdr) ? 1 : 0;
}

LumaBool FIOFINDNEXTMSG(MsgHeader* hdr, AreaCfg* area) {
    return luma::FindHeader(*area, hdr->MsgNo, luma::IndexMatch::Greater, *hdr) ? 1 : 0;
}

void FIOREADMSGBUF(MsgHeader* hdr, AreaCfg* area, unsigned char* buffer) {
    // A header without text, or with a length no transfer can carry, reads no more
    // than one transfer into the caller's buffer.
    std::int32_t want = luma::TransferLength(hdr->TextLen);
    const std::int32_t pos = hdr->TextPos;
    if (pos < 0) want = 0;
    luma::AreaFiles files(*area);
    const luma::HeldMsgFile held(files->Mtx, plat::FileShare::DenyWrite);
    if (!held) {
        hdr->TextLen = 0;
        return;
    }
    const std::span<const std::byte> text = files->Mtx.Bytes();
    std::int32_t got = 0;
    if (want > 0 && static_cast<std::size_t>(pos) < text.size()) {
        got = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(want), text.size() - pos));
        std::memcpy(buffer, text.data() + pos, static_cast<std::size_t>(got));
    }
    hdr->TextLen = got;
}

}  // extern "C"
