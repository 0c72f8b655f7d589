// The header lines with which every message is shown and edited, and the names they
// show: the sender and receiver are looked up through two small caches of the users
// last named (five local, five network users), kept for one call.
#pragma once
#include <string>

#include "common/message_records.h"

namespace node {

// Forgets the cached names (at every login).
void ResetNameCaches();

// The names of a header's sender and receiver as shown: a network user with its
// board's address; the receiver of a message to all is text 735.
struct HeaderNames {
    std::string From;
    std::string To;
};
HeaderNames ResolveNames(const ::MsgHeader& header);

// Header line 1..6 of a message; any other number gives "".
std::string HeaderLine(int line, const ::MsgHeader& header);

}  // namespace node
