// Reading the message base: headers by record and by number, the next message, texts.
#define LUMA16_BUILD
#include "luma16.h"
#include "message_files.h"
#include "message_index.h"
#include "record_blocks.h"

#include <algorithm>

namespace luma {
namespace {

// Record number of the message the index search finds, or -1.
std::int32_t FindRecord(const AreaCfg& area, std::int32_t msgNo, IndexMatch how) {
    RecordFile mix;
    if (!OpenMsgFile(mix, area, MsgFile::Index, OpenMode::ReadDenyWrite)) return -1;
    const std::int32_t rec = SearchIndex(mix, msgNo, how);
    mix.Close();
    return rec;
}

}  // namespace
}  // namespace luma

extern "C" {

LumaBool FIOREADMSGHEADER(MsgHeader* hdr, AreaCfg* area, LumaLong recNo) {
    luma::RecordFile mhd;
    if (!luma::OpenMsgFile(mhd, *area, luma::MsgFile::Headers, luma::OpenMode::ReadDenyWrite)) return 0;
    const bool ok = luma::ReadHeaderAt(mhd, recNo, *hdr);
    mhd.Close();
    return ok ? 1 : 0;
}

LumaBool FIOFINDMSGNO(MsgHeader* hdr, AreaCfg* area, LumaLong msgNo) {
    const std::int32_t rec = luma::FindRecord(*area, msgNo, luma::IndexMatch::Equal);
    return rec >= 0 ? FIOREADMSGHEADER(hdr, area, rec) : 0;
}

LumaBool FIOFINDNEXTMSG(MsgHeader* hdr, AreaCfg* area) {
    const std::int32_t rec = luma::FindRecord(*area, hdr->MsgNo, luma::IndexMatch::Greater);
    return rec >= 0 ? FIOREADMSGHEADER(hdr, area, rec) : 0;
}

void FIOREADMSGBUF(MsgHeader* hdr, AreaCfg* area, unsigned char* buffer) {
    // A header without text, or with a length no transfer can carry, reads no more
    // than one transfer into the caller's buffer.
    std::int32_t want = luma::TransferLength(hdr->TextLen);
    if (hdr->TextPos < 0) want = 0;
    luma::RecordFile mtx;
    if (!luma::OpenMsgFile(mtx, *area, luma::MsgFile::Text, luma::OpenMode::ReadDenyWrite)) {
        hdr->TextLen = 0;
        return;
    }
    std::int32_t got = want;
    if (want > 0) {
        mtx.SeekRec(hdr->TextPos);
        if (!ReadBlock(mtx, buffer, got)) got = 0;
    }
    hdr->TextLen = got;
    mtx.Close();
}

}  // extern "C"
