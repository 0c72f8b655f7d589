// What the three editors share: waiting for the next key while the caller stays, the
// bell for a key that cannot act, and the line that tells the new message's number.
#pragma once
#include <cstdint>

namespace node {

// Waits for a key, polling every pollMs milliseconds, with the inactivity and
// time-left rules of every prompt; false when the carrier is lost or the call must
// end (at once when it already must).  idle, when given, runs on every poll without
// a key.
bool WaitEditorKey(std::uint8_t& key, bool& extended, std::uint32_t pollMs, void (*idle)() = nullptr);

// A key that cannot act here.
void EditorBell();

// System text 753 with the message number.
void ShowSavedNumber(std::int32_t msgNo);

}  // namespace node
