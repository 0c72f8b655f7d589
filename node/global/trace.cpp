/*
 * Appends one line per traced routine to the trace file in the system directory, in debug mode
 * only. Each line carries the millisecond clock and the node number. An empty name writes a
 * separator line instead.
 */
#include "node/global/trace.h"

#include "node/control/node_state.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "platform/append_file.h"

namespace node {
namespace {

constexpr std::int64_t TraceFileLimit = 65536;

std::string Separator() {
    std::string s = "-";
    // A dash followed by 31 " -" pairs makes a 63-character line.
    for (int i = 1; i < 32; ++i) s += " -";
    return s;
}

}  // namespace

std::string TraceFile() { return SystemPaths.SystemDir.str() + "/Z&ZERROR.PRC"; }

void Trace(std::string_view name) {
    if (!DebugMode) return;
    const std::string file = TraceFile();
    // A missing file is created; an oversized file is emptied only when a separator is written, so
    // the lines after the latest separator stay whole.
    if (!FileExists(file) || (name.empty() && FileLength(file) > TraceFileLimit)) CreateEmpty(file);
    std::string line;
    if (name.empty()) {
        line = Separator();
    } else {
        // Eight hex digits of the millisecond clock, then the node in brackets, as in "0001A2F0
        // [3] ZGlobal.UserInfo".
        line = HexPadded(MsClock(), 8) + " [" + IntToStr(NodeNumber) + "] " + std::string(name);
    }
    line += "\r\n";
    // The trace is for fault finding: a trace that cannot be written is left out.
    int error = 0;
    plat::AppendToFile(file, line, error);
}

}  // namespace node
