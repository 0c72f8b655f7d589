// What the caller may see of the current area's messages: stepping to the next and
// the previous visible message, and the scan that counts the unread ones and lists
// them in the message marks.
#pragma once
#include <cstdint>

#include "common/area_records.h"
#include "common/message_records.h"

namespace node {

// A message is visible to the caller when it is public, addressed to the caller,
// written by the caller, or the caller is sysop (right S) of the current area.
// Killed messages follow the same rule: the display withholds their text.
bool IsVisible(const ::MsgHeader& hdr, bool areaSysop);

// The one test of the caller's right to read a message of the current area (its
// header, subject or text): IsVisible with the caller's right S there.  Every path
// that shows, quotes, copies or dumps a message, or makes it the current message,
// goes through this test.  With an area: a message of that area, with the caller's
// right S there.
bool MayReadMsg(const ::MsgHeader& hdr);
bool MayReadMsg(const ::MsgHeader& hdr, ::AreaCfg& area);
// Message msgNo of the current area into hdr when it exists and the caller may read
// it; false (hdr unchanged) otherwise.
bool FindReadableMsg(std::int32_t msgNo, ::MsgHeader& hdr);

// The current message: the header read commands work on ("." , "<", K, Ed, Rep).
// MakeCurrentMsg takes a header the caller may read; ClearCurrentMsg leaves no
// current message (an area was entered); CurrentFromLastRead makes the caller's
// last-read message current when the caller may read it, and otherwise leaves no
// current message with the position after LastRead, so that "+" goes on from there.
void MakeCurrentMsg(const ::MsgHeader& hdr);
void ClearCurrentMsg();
void CurrentFromLastRead();

// The message after hdr.MsgNo.  False when there is none (hdr unchanged), and also
// when the next one is not visible: hdr then holds it, so calling again moves on.
// On success the current message number and header record are hdr's.
bool NextVisibleMsg(::MsgHeader& hdr);
// The nearest visible message before the current header record.  False, with hdr
// unchanged, when there is none.
bool PrevVisibleMsg(::MsgHeader& hdr);

// Counts the caller's unread messages in the current area from the registration's
// LastRead on: high = the last message number, fresh = unread visible ones that others
// wrote, toMe = those addressed to the caller.  With buildMarks the message marks list the unread visible
// messages, at most the area's OldMsgs of them (the newest).  A LastRead above the
// last message is lowered to it (in memory).  No message stays current: the one of
// the area before must not be taken for a message of this one.
void ScanArea(std::int32_t& high, std::int32_t& fresh, std::int32_t& toMe, bool buildMarks);

}  // namespace node
