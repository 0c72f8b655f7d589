// The current area's message base kept open while the caller reads it.  Reading
// message after message through the library opens, locks and closes the index, the
// headers and the texts for every message; here the three stay open (sharing
// nothing out) and each read takes the deny-write lock only for its own reads, so
// other nodes write between reads as ever and every read sees what they committed.
// A file renamed over or deleted under its name is opened anew; another area's
// files replace the held ones.  The answers are the library's (FIOFINDMSGNO,
// FIOREADMSGBUF) for the current area.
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
// Lets the files go (the caller leaves, or the area's files are to be rebuilt).
void CloseMessageReader();

}  // namespace node
