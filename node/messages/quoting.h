// Quoting the message a reply answers: its text becomes the start of the reply, every
// line marked with the quoted writer's initials.
#pragma once
#include <string>

#include "common/area_records.h"
#include "common/message_records.h"

namespace node {

// The quote prefix of a writer: the first letter of the name, the first letter of its
// second word, and the quote bar with a blank.
std::string QuotePrefix(const std::string& writer);

// Marks the buffer's text: lines that carry the quote marker stay (a CR keeps a
// wrapped one a line of its own), every other line gets the prefix.
void QuoteText(const std::string& prefix);

// Loads the text of the message reply answers (its ReplyTo) into the buffer under the
// reply's header and quotes it.  False when that message cannot be read or the caller
// may not read it.
bool QuoteMessage(const ::MsgHeader& reply, ::AreaCfg& area);

}  // namespace node
