#include "node/scripts/script_programs.h"

#include <algorithm>
#include <string>
#include <vector>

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

// Where each position of a command processor line stands: outside quotes, inside
// double quotes or inside single quotes.
enum class Quoting : std::uint8_t { None, Double, Single };

std::vector<Quoting> QuotingOf(std::string_view line) {
    std::vector<Quoting> at(line.size(), Quoting::None);
    Quoting q = Quoting::None;
    for (std::size_t i = 0; i < line.size(); ++i) {
        at[i] = q;
        const char c = line[i];
        if (q == Quoting::Single) {
            if (c == '\'') q = Quoting::None;
        } else if (c == '\\') {
            if (i + 1 < line.size()) at[i + 1] = q;
            ++i;  // the escaped character
        } else if (c == '"') {
            q = q == Quoting::Double ? Quoting::None : Quoting::Double;
        } else if (c == '\'' && q == Quoting::None) {
            q = Quoting::Single;
        }
    }
    return at;
}

}  // namespace

void ScriptRun(const std::string& rawRest) {
    std::string rest = rawRest;
    std::vector<std::string> args;
    while (!Trim(rest).empty()) {
        const std::string word = NextParam(rest);
        bool filled = false;
        args.push_back(ExpandMacros(word, filled));
        // Which program runs is the script's own word, never a value.
        if (filled && args.size() == 1) {
            WriteLog("$Err: Script program name " + word + " is made of a value, not run");
            return;
        }
    }
    if (args.empty() || args.front().empty()) return;
    RunWithAreaHandedOver(args);
}

void ScriptRunShell(const std::string& rawRest) {
    // Each value becomes an argument of the command processor after the line, and the
    // line refers to it as a positional parameter, quoted to suit where the code stood:
    // the shell never reads a value as syntax.
    const std::vector<Quoting> quoting = QuotingOf(rawRest);
    std::vector<std::string> values;
    const MacroValueFilter toParameter = [&](std::size_t at, const std::string& value) {
        values.push_back(value);
        const std::string ref = "${" + std::to_string(values.size()) + "}";
        switch (quoting[at]) {
            case Quoting::Double: return ref;
            case Quoting::Single: return "'\"" + ref + "\"'";
            case Quoting::None: break;
        }
        return "\"" + ref + "\"";
    };
    bool whole = true;
    const std::string text = ExpandMacrosFiltered(rawRest, toParameter, whole);
    if (!whole) {
        WriteLog("$Err: Script command line too long with its values, not run");
        return;
    }
    if (Trim(text).empty()) return;
    std::vector<std::string> args = plat::CommandProcessorArgs(text);
    args.push_back("rundos");  // $0
    args.insert(args.end(), values.begin(), values.end());
    RunWithAreaHandedOver(args);
}

}  // namespace node
