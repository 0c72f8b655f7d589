/*
 * Routes each terminal-layer call through its hook in Hooks when one is set. Otherwise it falls
 * back to a default: the node log writer, SystemText and ComGetKey, or a plain behaviour of its
 * own for trace, macro expansion and input/output errors.
 */
#include "node/terminal/terminal_hooks.h"

#include "node/files/usage_log.h"
#include "node/global/system_texts.h"
#include "node/terminal/key_source.h"

namespace node {

TerminalHooks Hooks;

void TermLog(std::string_view line) {
    if (Hooks.WriteLog) Hooks.WriteLog(line);
    else WriteLog(line);
}

void TermTrace(const char* name) {
    if (Hooks.Trace) Hooks.Trace(name);
}

std::string TermSystemText(int number) { return Hooks.SystemText ? Hooks.SystemText(number) : SystemText(number); }

bool TermGetKey(std::uint8_t& key, bool& extended) {
    return Hooks.GetKey ? Hooks.GetKey(key, extended) : ComGetKey(key, extended);
}

// Without an expander the line is returned unchanged and stop is left as the caller set it.
std::string TermExpandMacros(std::string_view line, bool& stop) {
    if (Hooks.ExpandMacros) return Hooks.ExpandMacros(line, stop);
    return std::string(line);
}

// Without a trap the error is only logged through TermLog and control returns to the caller.
void TermIoError(std::string_view what) {
    if (Hooks.IoError) {
        Hooks.IoError(what);
        return;
    }
    TermLog(std::string("Error: ") + std::string(what));
}

}  // namespace node
