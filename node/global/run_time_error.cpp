#include "node/global/run_time_error.h"

#include <cstdlib>
#include <string>

#include "node/control/check_line.h"
#include "node/control/node_state.h"
#include "node/files/usage_log.h"
#include "node/support/number_routines.h"

namespace node {
namespace {
bool g_inError = false;
}

void RunTimeError(int number, std::string_view what) {
    const int code = number > 255 ? 255 : number;
    // A failure while the error is being logged ends the process at once.
    if (g_inError) std::exit(code);
    g_inError = true;
    StartupLine("Runtime error " + IntToStr(number) + ": " + std::string(what));
    WriteLog("$Runtime error " + IntToStr(number, 3) + " at node #" + IntToStr(NodeNumber) + ": " +
             std::string(what));
    WriteLog("Runtime error " + IntToStr(number, 3));
    std::exit(code);
}

}  // namespace node
