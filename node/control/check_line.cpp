/*
 * Keeps one overwritable progress line on the local console by remembering the last check's length
 * in g_checkLength. Emit also copies every write to standard output when the console is no
 * terminal.
 */
#include "node/control/check_line.h"

#include <string>

#include "platform/console.h"
#include "platform/std_output.h"

namespace node {
namespace {

std::size_t g_checkLength = 0;

void Emit(std::string_view bytes) {
    plat::ConsoleWrite(bytes);
    if (!plat::ConsoleIsTerminal()) plat::WriteStandardOutput(bytes);
}

}  // namespace

void ShowCheck(std::string_view text) {
    std::string line(text);
    // For example, a 14-character check followed by a 5-character one gets 9 trailing blanks.
    if (g_checkLength > text.size()) line.append(g_checkLength - text.size(), ' ');
    line.push_back('\r');
    Emit(line);
    g_checkLength = text.size();
}

void ClearCheck() {
    std::string line(g_checkLength, ' ');
    line.push_back('\r');
    Emit(line);
    g_checkLength = 0;
}

void StartupLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    Emit(line);
}

void StartupText(std::string_view text) { Emit(text); }

}  // namespace node
