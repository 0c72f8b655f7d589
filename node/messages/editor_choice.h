// The caller's choice of editor once a message command has filled in the header.
#pragma once
#include "common/area_records.h"
#include "common/message_records.h"

namespace node {

// Asks which editor to use and runs it; the chosen editor saves the message into
// area.  header is the new message's header (for a reply its ReplyTo names the
// message answered; in mode 2 the buffer already holds header and text).  True when
// a message was saved; false when the caller dropped it, chose no editor or left.
bool EditMessage(const ::MsgHeader& header, ::AreaCfg& area);

}  // namespace node
