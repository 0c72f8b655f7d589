// The places where the output layer reaches services built beside and on top of
// it: the procedure trace, the text macro expander of shown files and the
// input/output error trap start with a plain behaviour of their own until the
// subsystem that owns the service sets the hook.  The node log, the system texts and
// the key source are called directly unless a hook replaces them (tests).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

struct TerminalHooks {
    // Catches the node log's lines instead of the log writer (tests).
    void (*WriteLog)(std::string_view line) = nullptr;
    // Records a routine's trace name on entry ("ZCom.ComPrint").
    void (*Trace)(const char* name) = nullptr;
    // System text by number, ready to print (SystemText unless set).
    std::string (*SystemText)(int number) = nullptr;
    // Fetches one key without waiting (ComGetKey unless set); false when none is
    // there.  extended: key is a scan code.
    bool (*GetKey)(std::uint8_t& key, bool& extended) = nullptr;
    // Expands the text macros of one line of a shown file; sets stop when a pause
    // inside it was answered with stop.
    std::string (*ExpandMacros)(std::string_view line, bool& stop) = nullptr;
    // An input/output error the code does not expect: ends the node.
    void (*IoError)(std::string_view what) = nullptr;
};

extern TerminalHooks Hooks;

// The calls the terminal layer makes through the hooks.
void TermLog(std::string_view line);
void TermTrace(const char* name);
std::string TermSystemText(int number);
bool TermGetKey(std::uint8_t& key, bool& extended);
std::string TermExpandMacros(std::string_view line, bool& stop);
void TermIoError(std::string_view what);

}  // namespace node
