#include "node/scripts/text_macros.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "node/commands/current_menu.h"
#include "node/control/node_state.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/files/current_area.h"
#include "node/scripts/script_variables.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/terminal_state.h"

namespace node {

std::uint8_t MacroNumberFormat = MacroNumbersPlain;
bool MacroContinue = true;

namespace {

// Every code, without its "&".  No code is the beginning of another one.
constexpr std::array<std::string_view, 51> Codes = {
    "1",   "2",   "3",   "4",   "5",   "6",   "7",   "8",   "9",   "!l",  "!m",  "!w",  "!#0",
    "!#1", "$h",  "$m",  "$n",  "$v",  "an",  "ac",  "af",  "ad",  "asl", "asr", "asu", "asy",
    "th",  "tm",  "td",  "tu",  "un",  "uf",  "ul",  "ua1", "ua2", "uc",  "uph", "upw", "ual",
    "ud#", "udk", "uu#", "uuk", "umr", "umw", "uo#", "uof", "uol", "uta", "utl", "utt",
};

// How far the text after an "&" follows a code: the code itself when it is complete,
// else the longest beginning that some code has (empty when none).
struct CodeMatch {
    std::string_view Text;
    bool Complete = false;
};

CodeMatch MatchCode(std::string_view after) {
    CodeMatch best;
    for (std::string_view code : Codes) {
        std::size_t n = 0;
        while (n < code.size() && n < after.size() && code[n] == after[n]) ++n;
        if (n == code.size()) return {code, true};
        if (n > best.Text.size()) best.Text = code.substr(0, n);
    }
    return best;
}

std::string Number(std::int64_t value) {
    const auto v = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    return IntToStr(v, MacroNumberFormat == MacroNumbersSeparated ? WithSeparators : 0);
}

std::string TwoDigits(int value) { return IntToStr(value, 2); }

std::string Stamp(const LumaDateTime& t) { return FormatTimeAndDate(t.Year, t.Month, t.Day, t.Hour, t.Minute); }

// The first word of the name (to a blank or ";", or the quoted part) and the rest.
std::string FirstWord(std::string_view name) {
    std::string rest(name);
    return NextParam(rest);
}
std::string AfterFirstWord(std::string_view name) {
    std::string rest(name);
    NextParam(rest);
    return Trim(rest);
}

std::string Variable(std::size_t n) {
    const ScriptVariable& v = ScriptVariables[n - 1];
    switch (v.VarKind) {
        case ScriptVariable::Kind::Number: return Number(v.Number);
        case ScriptVariable::Kind::String: return v.Text;
        case ScriptVariable::Kind::Unset: break;
    }
    return {};
}

// The value of a code that stands for one.
std::string Value(std::string_view code) {
    const ::LocalUsr& u = CurrentUser;
    const CurrentAreaState& a = CurrentArea;
    if (code.size() == 1) return Variable(static_cast<std::size_t>(code[0] - '0'));
    if (code == "$h") return HexPadded(LineHandleForProgram, 4);
    if (code == "$m") return std::string(1, CurrentMenu);
    if (code == "$n") return Number(NodeNumber);
    if (code == "$v") return std::string(VersionId.substr(12, 5));
    if (code == "an") return a.Area.Name.str();
    if (code == "ac") return a.Area.AreaCode.str();
    if (code == "af") return a.Area.FileCode.str();
    if (code == "ad") return a.Area.DoorCode.str();
    if (code == "asl") return Number(a.High);
    if (code == "asr") return Number(a.Reg.LastRead);
    if (code == "asu") return Number(a.New);
    if (code == "asy") return Number(a.ToMe);
    if (code[0] == 't') {
        int hour = 0, minute = 0, year = 0, month = 0, day = 0;
        GetTime(hour, minute);
        if (code == "th") return TwoDigits(hour);
        if (code == "tm") return TwoDigits(minute);
        if (code == "tu") return Number(SecondsSince(LoginTime, SecondsOfDay()) / 60);
        GetDate(year, month, day);
        return FormatDate(year, month, day);  // "td"
    }
    if (code == "un") return u.Name.str();
    if (code == "uf") return FirstWord(u.Name.view());
    if (code == "ul") return AfterFirstWord(u.Name.view());
    if (code == "ua1") return u.Address.str();
    if (code == "ua2") return u.PostCode.str();
    if (code == "uc") return u.City.str();
    if (code == "uph") return u.HomePhone.str();
    if (code == "upw") return u.WorkPhone.str();
    if (code == "ual") return Number(u.AccessLevel);
    if (code == "ud#") return Number(u.Downloads);
    if (code == "udk") return Number(u.DownloadKB);
    if (code == "uu#") return Number(u.Uploads);
    if (code == "uuk") return Number(u.UploadKB);
    if (code == "umr") return Number(u.MsgsRead);
    if (code == "umw") return Number(u.MsgsWritten);
    if (code == "uo#") return Number(u.TimesCalled);
    if (code == "uof") return Stamp(u.FirstCall);
    if (code == "uol") return Stamp(u.LastCall);
    if (code == "uta") return Number(u.DailyMinutes);
    if (code == "utl") return Number(u.MinutesLeft);
    return Number(u.TotalMinutes);  // "utt"
}

// Line ends to the end of the page.  After the continuous answer of the page prompt
// the count is far below zero and there is no page to fill.
void FillPage() {
    if (LineCount < 0) return;
    while (LineCount + 1 < static_cast<std::int32_t>(ScreenLength)) {
        const std::int32_t before = LineCount;
        ComPrintLF();
        // The caller stopped the output, or a page prompt on the way began a new page.
        if (!OutputOn || LineCount <= before) return;
    }
    if (static_cast<std::int32_t>(ScreenLength) > LineCount) {
        LineCount = 1;
        ComPrintLF();
    }
}

// Waits for a key (taken and dropped) while the carrier holds.  A caller who has gone
// away does not hold the node for ever: after the board's inactivity time the call
// must end, and the rest of the screen is not shown.
void WaitForAnyKey() {
    std::uint8_t key = 0;
    bool extended = false;
    bool warned = false;
    if (!CallGoesOn()) {
        MacroContinue = false;
        return;
    }
    ResetActivityTime();
    while (!TermGetKey(key, extended)) {
        if (!ComCarrier()) return;
        if (CallWatchEnds(warned)) {
            MacroContinue = false;
            return;
        }
        WaitForKeys(PollPause());
    }
    ResetActivityTime();
}

// The page codes and the number format: true when code is one of them (it is done).
bool Action(std::string_view code) {
    if (code == "!l") {
        FillPage();
    } else if (code == "!m") {
        FillPage();
        MacroContinue = More();
        LineCount = 1;
    } else if (code == "!w") {
        WaitForAnyKey();
    } else if (code == "!#0") {
        MacroNumberFormat = MacroNumbersPlain;
    } else if (code == "!#1") {
        MacroNumberFormat = MacroNumbersSeparated;
    } else {
        return false;
    }
    return true;
}

// The expanded line, built from left to right and never longer than 255 characters.
class Expansion {
public:
    void Add(std::string_view s) { out_.append(s.substr(0, MaxText - std::min(out_.size(), MaxText))); }
    void Add(char c) {
        if (out_.size() < MaxText) out_.push_back(c);
    }
    std::string Take() { return std::move(out_); }
    std::size_t Room() const { return MaxText - std::min(out_.size(), MaxText); }

private:
    std::string out_;
};

std::string ExpandShownLine(std::string_view line, bool& stop) {
    std::string expanded = ExpandMacros(line);
    stop = !MacroContinue;
    return expanded;
}

}  // namespace

namespace {

// The expansion; each inserted value goes through filter when one is given.  whole
// turns false when a filtered value did not fit whole within the 255 characters.
std::string Expand(std::string_view line, const MacroValueFilter* filter, bool& whole) {
    MacroContinue = true;
    whole = true;
    Expansion out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '&') {
            out.Add(line[i++]);
            continue;
        }
        // A run of two or more "&" shows as one; an odd one out begins a code, and when
        // it begins none it joins the run.
        std::size_t run = 0;
        while (i + run < line.size() && line[i + run] == '&') ++run;
        const bool joined = run >= 2;
        if (joined) out.Add('&');
        i += run - (run % 2);
        if (run % 2 == 0) continue;

        const std::size_t at = i++;  // the "&" of the code
        const CodeMatch m = MatchCode(line.substr(i));
        if (m.Complete) {
            i += m.Text.size();
            if (!Action(m.Text)) {
                if (filter == nullptr) {
                    out.Add(Value(m.Text));
                } else {
                    const std::string v = (*filter)(at, Value(m.Text));
                    if (out.Room() < v.size()) whole = false;
                    out.Add(v);
                }
            }
        } else if (m.Text.empty()) {
            if (!joined) out.Add('&');  // no code: the "&" stays, the text goes on
        } else {
            // A code that went wrong after its first letters: only the last letter that
            // still fitted stays.
            i += m.Text.size();
            out.Add(m.Text.back());
        }
    }
    return out.Take();
}

}  // namespace

std::string ExpandMacros(std::string_view line) {
    bool whole = true;
    return Expand(line, nullptr, whole);
}

std::string ExpandMacros(std::string_view line, bool& filled) {
    filled = false;
    const MacroValueFilter noting = [&filled](std::size_t, const std::string& value) {
        filled = true;
        return value;
    };
    bool whole = true;
    return Expand(line, &noting, whole);
}

std::string ExpandMacrosFiltered(std::string_view line, const MacroValueFilter& filter, bool& whole) {
    return Expand(line, &filter, whole);
}

void ConnectTextMacros() { Hooks.ExpandMacros = &ExpandShownLine; }

}  // namespace node
