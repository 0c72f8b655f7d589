/*
 * Editor helpers: key waits go straight to the call's key wait, and the bell is a BEL byte.
 */
#include "node/messages/editor_keys.h"

#include "node/support/text_routines.h"
#include "node/global/system_texts.h"
#include "node/support/number_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/output.h"

namespace node {

bool WaitEditorKey(std::uint8_t& key, bool& extended, std::uint32_t pollMs, void (*idle)()) {
    return WaitCallKey(key, extended, pollMs, idle);
}

void EditorBell() { ComPrint("\a"); }

// The number replaces the && mark in text 753.
void ShowSavedNumber(std::int32_t msgNo) { ComPrintln(InsertIdx(SystemText(753), IntToStr(msgNo), "&&")); }

}  // namespace node
