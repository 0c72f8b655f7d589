// The two plain editors: the line editor, which echoes what the caller types, and
// the capture mode, which takes a text the caller's terminal sends without echo.
#pragma once
#include "common/area_records.h"

namespace node {

// Both write into the message buffer (its header already loaded) and save into
// area; true when the message was saved.  A lost carrier saves nothing.
bool LineEditor(::AreaCfg& area);
bool CaptureMode(::AreaCfg& area);

}  // namespace node
