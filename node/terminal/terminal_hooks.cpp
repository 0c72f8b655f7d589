#include "node/terminal/terminal_hooks.h"

#include "node/files/usage_log.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"

namespace node {

TerminalHooks Hooks;

void TermLog(std::string_view line) {
    if (Hooks.WriteLog) Hooks.WriteLog(line);
    else WriteLog(line);
}

void TermTrace(const char* name) {
    if (Hooks.Trace) Hooks.Trace(name);
}

std::string TermSystemText(int number) { return Hooks.SystemText ? Hooks.SystemText(number) : std::string(); }

bool TermGetKey(std::uint8_t& key, bool& extended) {
    if (Hooks.GetKey) return Hooks.GetKey(key, extended);
    // Until the input layer is there: the sysop's keyboard first, then the caller's
    // bytes as they come.
    extended = false;
    if (ConKeyPressed()) {
        key = ConReadKey();
        if (key == 0) {
            key = ConReadKey();
            extended = true;
        }
        return true;
    }
    return ComReadByte(key);
}

std::string TermExpandMacros(std::string_view line, bool& stop) {
    if (Hooks.ExpandMacros) return Hooks.ExpandMacros(line, stop);
    return std::string(line);
}

void TermIoError(std::string_view what) {
    if (Hooks.IoError) {
        Hooks.IoError(what);
        return;
    }
    TermLog(std::string("Error: ") + std::string(what));
}

}  // namespace node
