// Copies of a private message just saved, for further receivers: each copy is a header
// of its own that shares the stored text.
#pragma once
#include "common/area_records.h"

namespace node {

// Asks for receivers until an empty answer and writes a copy for each; does nothing
// for a message that is not private.
void SendCarbonCopies(::AreaCfg& area);

}  // namespace node
