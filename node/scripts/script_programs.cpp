#include "node/scripts/script_programs.h"

#include <vector>

#include <algorithm>

#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/usage_log.h"
#include "node/scripts/text_macros.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "platform/process.h"

namespace node {

namespace {

std::string QuoteValue(std::string_view value) { return ShellQuote(value); }

// A program that never ends must not hold the node: it may run for the caller's time
// left (at least a minute), before a login for ten minutes.
constexpr std::int32_t MinutesBeforeLogin = 10;

std::uint32_t ProgramTimeLimitMs() {
    const std::int32_t minutes = CurrentUser.Name.empty() ? MinutesBeforeLogin : std::max<std::int32_t>(CallMinutesLeft(), 1);
    return static_cast<std::uint32_t>(minutes) * 60000u;
}

// The caller's registration of the current area goes out to the program and comes
// back from it, so a program may move the last-read mark and change the messages.
void RunWithAreaHandedOver(const std::vector<std::string>& args) {
    SaveAreaReg();
    plat::ProgramRun run;
    run.Args = args;
    run.TimeLimitMs = ProgramTimeLimitMs();
    if (!plat::RunProgram(run).Started) WriteLog("$Err: Script could not start " + args.front());
    if (CurrentArea.RegUser >= 0) {
        LoadAreaReg();
        ScanArea(CurrentArea.High, CurrentArea.New, CurrentArea.ToMe, true);
    }
}

}  // namespace

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

void ScriptRun(const std::string& rawRest) {
    std::string rest = rawRest;
    std::vector<std::string> args;
    while (!Trim(rest).empty()) {
        const std::string word = NextParam(rest);
        args.push_back(ExpandMacros(word));
    }
    if (args.empty() || args.front().empty()) return;
    RunWithAreaHandedOver(args);
}

void ScriptRunShell(const std::string& rawRest) {
    bool whole = true;
    const std::string text = ExpandMacrosFiltered(rawRest, &QuoteValue, whole);
    if (!whole) {
        WriteLog("$Err: Script command line too long with its values, not run");
        return;
    }
    if (Trim(text).empty()) return;
    RunWithAreaHandedOver(plat::CommandProcessorArgs(text));
}

}  // namespace node
