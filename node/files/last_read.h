// The caller's last-read numbers of every area, kept in LASTREAD.<nnn> while the
// message dump moves them, and put back at the end of the call.
#pragma once
#include <cstdint>

namespace node {

// Writes the caller's LastRead of every area, record i for area record i, into a new
// LASTREAD file (the current area's as it stands in memory).
void SaveLastRead();
// Puts the numbers of the LASTREAD file back into the caller's registrations and
// deletes the file; nothing happens when there is none.  The current area stays (and
// stays closed when it was).
void RestoreLastRead();
// Raises the number kept for area record areaRec in the LASTREAD file (when there is
// one) to msgNo, so that putting the numbers back never undoes a move that stands,
// like that of a QWK packet the caller received.
void RaiseSavedLastRead(std::int32_t areaRec, std::int32_t msgNo);

}  // namespace node
