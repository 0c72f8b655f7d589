// Showing the message in the message buffer: the header lines, the text in display
// lines with the quote colours and the page prompt, the received mark and the
// caller's last-read number; the same message written into the scratch pad; the
// search of its text.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/message_records.h"

namespace node {

// Shows the buffer's message (its text is loaded first when it is not).
void ShowBufferedMsg();

// Appends the buffer's message to the scratch pad: header lines 2 to 6 without
// escape sequences, its display lines and an empty line.
void WriteBufferedMsgToScratch();

// True when wanted occurs in the buffer's text, ignoring case (an empty text
// matches at once).  The text is loaded first when it is not.
bool SearchBufferedText(std::string_view wanted);

// Reads message msgNo of the current area when the caller may see it (public, to or
// from the caller, or the caller holds right 6), and copies it into the buffer.
bool ReadMsgWithAccess(std::int32_t msgNo, ::MsgHeader& hdr);

// Writes the buffer's header back at its record number in the current area.
void RewriteBufferedHeader();

}  // namespace node
