// The current area's message base while the caller reads it.  The library keeps an
// area's index, headers and texts open between calls (each read takes the deny-write
// lock only for its own reads, so other nodes write between reads as ever and every
// read sees what they committed; a file renamed over or deleted under its name is
// opened anew); these are its answers (FIOFINDMSGNO, FIOREADMSGBUF) for the current
// area, checked for what a reader on needs.
#pragma once
#include <cstdint>
#include <span>

#include "common/message_records.h"

namespace node {

// Message msgNo of the current area into hdr (its RecNo set); false when there is
// none, hdr then unchanged.
bool FindCurrentAreaMsg(::MsgHeader& hdr, std::int32_t msgNo);
// The text of hdr (a header of the current area) into buffer, at most its size;
// hdr.TextLen becomes the count read (0 when there is none or it cannot be read).
void ReadCurrentAreaText(::MsgHeader& hdr, std::span<std::uint8_t> buffer);

}  // namespace node
