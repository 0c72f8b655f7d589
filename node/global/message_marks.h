// The message marks: the list of message numbers the caller reads next, kept in the
// mark table relative to the mark base.
#pragma once
#include <cstdint>

namespace node {

// The message number at the mark index, advancing the index; 0 at the end of the
// list (the index then stays).
std::int32_t NextMark();

}  // namespace node
