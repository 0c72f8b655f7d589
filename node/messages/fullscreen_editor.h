// The full-screen editor for ANSI callers: the header on top, a status line, and 19
// rows of text with cursor movement, insert and overwrite, a help screen, the save
// menu, and (for the sysop at the console) reading and writing the text from and to
// a local file.
#pragma once
#include "common/area_records.h"

namespace node {

// Edits the message buffer (header loaded, text as the caller chose) and saves into
// area; true when the message was saved.  A lost carrier saves nothing.
bool FullScreenEditor(::AreaCfg& area);

}  // namespace node
