// Storing the message buffer as a new message of an area: the save step of every
// editor.
#pragma once
#include "common/area_records.h"

namespace node {

// Save: a changed message (mode 2) kills its old copy first; the text is stored with
// its writing time, display lines and length, the caller's counters go up, the node
// log and the other nodes are told.  False when the message base refused the message
// (nothing counted then).
bool SaveMessage(::AreaCfg& area);

}  // namespace node
