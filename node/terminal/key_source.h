// The one key source of every prompt: keys typed ahead first, then the sysop's
// keyboard (with its hot keys), then the caller's line with the cursor-key sequences
// of the usual terminals decoded.  Control keys map to the extended keys they stand
// for, so Ctrl-X and the cursor-down key both arrive as extended 80.
#pragma once
#include <cstdint>

namespace node {

// Fetches one key without waiting.  False when none is there, or when a hot key used
// it up.  extended: key is an extended key code (ExtendedKey).
bool ComGetKey(std::uint8_t& key, bool& extended);

// Whether the last key ComGetKey fetched was typed as a control key (Ctrl-X, say) and
// not as the cursor key whose code it shares.
bool KeyTypedAsControl();

// What the sysop's hot-key handler did with an extended key of the local keyboard.
enum class HotKey {
    None,         // no hot key: the key is delivered as an extended key
    Served,       // served: ComGetKey reports key 0, not extended
    ServedNoKey,  // served, and no key is reported at all
};
// The sysop's hot keys plug in here; until they do, every extended key of the local
// keyboard is delivered as it is (Ctrl-Home, the sysop's name, is served here).
extern HotKey (*SysopHotKey)(std::uint8_t scanCode);

// Milliseconds to wait for the rest of an escape sequence at the caller's speed.
std::uint32_t EscapeWaitMs();

}  // namespace node
