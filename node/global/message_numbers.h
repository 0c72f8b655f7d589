// The first and last message numbers of the current area.
#pragma once
#include <cstdint>

namespace node {

// ZGlobal.FirstMessage and ZGlobal.LastMessage: the number of the area's first or
// last stored header; 0 when the area holds no message.
std::int32_t FirstMessage();
std::int32_t LastMessage();

}  // namespace node
