// What the caller may see of the current area's messages: stepping to the next and
// the previous visible message, and the scan that counts the unread ones and lists
// them in the message marks.
#pragma once
#include <cstdint>

#include "common/message_records.h"

namespace node {

// A message is visible to the caller when it is public, addressed to the caller,
// written by the caller, or the caller is sysop (right S) of the current area.
// Killed messages follow the same rule: the display withholds their text.
bool IsVisible(const ::MsgHeader& hdr, bool areaSysop);

// The message after hdr.MsgNo.  False when there is none (hdr unchanged), and also
// when the next one is not visible: hdr then holds it, so calling again moves on.
// On success the current message number and header record are hdr's.
bool NextVisibleMsg(::MsgHeader& hdr);
// The nearest visible message before the current header record.  False, with hdr
// unchanged, when there is none.
bool PrevVisibleMsg(::MsgHeader& hdr);

// Counts the caller's unread messages in the current area from the registration's
// LastRead on: high = the last message number, fresh = unread visible, toMe = unread
// addressed to the caller.  With buildMarks the message marks list the unread visible
// messages, at most the area's OldMsgs of them (the newest).  A LastRead above the
// last message is lowered to it (in memory).  The message position becomes 0.
void ScanArea(std::int32_t& high, std::int32_t& fresh, std::int32_t& toMe, bool buildMarks);

}  // namespace node
