// The message marks: the list of message numbers the caller reads next.  Entries hold
// whole 32-bit message numbers (areas may hold more than 65535 messages); 0 ends the
// list.
#pragma once
#include <cstdint>

namespace node {

// The message number at the mark index, advancing the index; 0 at the end of the
// list (the index then stays).
std::int32_t NextMark();

// Looks msgNo up in the current area; false, with the current message unchanged,
// when there is no such message or the caller may not read it.  Otherwise it becomes
// the current message and the number is added at the end of the
// list (again, when it is there already; not at all when the list is full) and the
// answer is true.
bool MarkMessage(std::int32_t msgNo);

// The number of marks in the list.
std::int32_t MarkCount();

}  // namespace node
