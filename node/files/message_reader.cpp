#include "node/files/message_reader.h"

#include <algorithm>

#include "node/control/library_binding.h"
#include "node/files/current_area.h"

namespace node {

bool FindCurrentAreaMsg(::MsgHeader& hdr, std::int32_t msgNo) {
    ::MsgHeader h{};
    // A base rewritten between the index and the header may hold another header at
    // the record the index gave.
    if (!Lib.FIOFINDMSGNO(&h, &CurrentArea.Area, msgNo) || h.MsgNo != msgNo) return false;
    hdr = h;
    return true;
}

void ReadCurrentAreaText(::MsgHeader& hdr, std::span<std::uint8_t> buffer) {
    const std::int32_t textLen = hdr.TextLen;  // a copy: the packed field cannot bind a reference
    std::int32_t want = std::clamp<std::int32_t>(textLen, 0, MSG_TEXT_MAX);
    want = std::min<std::int32_t>(want, static_cast<std::int32_t>(buffer.size()));
    if (hdr.TextPos < 0) want = 0;
    ::MsgHeader h = hdr;
    h.TextLen = want;
    if (want > 0) Lib.FIOREADMSGBUF(&h, &CurrentArea.Area, buffer.data());
    hdr.TextLen = want > 0 ? h.TextLen : 0;
}

}  // namespace node
