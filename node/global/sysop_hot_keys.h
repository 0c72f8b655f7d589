// The sysop's hot keys at the node's console during a call: the caller's minutes,
// the sysop's availability, the information lines, the command shell and the chat.
#pragma once
#include <cstdint>

#include "node/terminal/key_source.h"

namespace node {

// Serves one extended key of the local keyboard (the key source's hot-key handler).
HotKey ServeSysopHotKey(std::uint8_t scanCode);

}  // namespace node
