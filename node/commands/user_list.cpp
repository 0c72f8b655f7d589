#include "node/commands/user_list.h"

#include <string>

#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/caller_history.h"
#include "node/files/scratch_pad.h"
#include "node/files/user_access.h"
#include "node/global/command_input.h"
#include "node/global/connect_speed.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_name.h"
#include "node/support/date_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

constexpr std::size_t NameWidth = 30;
constexpr std::size_t CityWidth = 12;
constexpr std::size_t LinkWidth = 6;
constexpr std::size_t WhenWidth = 25;

// The kind's letter: the first letter of the next word when text 542 holds it, any
// other word the local list; without a word, asked.
char KindLetter() {
    const std::string word = luma::UpCase(TakeWord());
    const std::string kinds = SystemText(542);
    if (!word.empty()) return kinds.find(word[0]) != std::string::npos ? word[0] : SystemTextChar(542, 1);
    const std::string choices = SystemText(541);
    const char key = ComReadKey(SystemText(540), choices.empty() ? 0 : choices[0], choices, HelpNo(540));
    return static_cast<char>(luma::UpCaseChar(static_cast<unsigned char>(key)));
}

// The name pattern: the rest of the command line, else asked; nice-cased, "*" when
// empty.
std::string NamePattern() {
    std::string pattern = CommandLine;
    if (pattern.empty()) {
        GetCom(SystemText(543), HelpNo(543));
        pattern = CommandLine;
    }
    ClearCommandLine();
    pattern = luma::NiceCase(Trim(pattern));
    return pattern.empty() ? "*" : pattern;
}

// Before the first entry of a list: a line end.  True then, for the list's heading.
bool BeginList(bool& begun) {
    if (begun) return false;
    begun = true;
    ComPrintln("");
    return true;
}

void Heading(const std::string& names) {
    ComPrintln(names);
    ComPrintln(SystemText(546));
}

std::string UserLine(const std::string& name, const std::string& city, const std::string& when) {
    std::string line = InsertIdx(SystemText(547), PadRight(name, NameWidth), "&n");
    line = InsertIdx(line, PadRight(city, CityWidth), "&c");
    return InsertIdx(line, when, "&d");
}

void ShowExtraLine(const std::string& a, const std::string& p) {
    ComPrintln(InsertIdx(InsertIdx(SystemText(548), PadRight(a, NameWidth), "&a"), p, "&p"));
}

bool ListLastCallers() {
    bool begun = false;
    if (Buffers.History) {
        NodeStat e{};
        FirstCaller(*Buffers.History, e);
        do {
            if (e.UserName.empty()) continue;
            BeginList(begun);
            // The day of the call when the history holds it ("22nd September 2026" at most).
            const LumaDate day = e.CallDate;
            const std::string when = day.Year == 0 ? FormatHM(e.CallTime)
                                                   : PadRight(FormatTimeAndDate(day.Year, day.Month, day.Day,
                                                                                e.CallTime / 3600, e.CallTime / 60 % 60),
                                                              WhenWidth);
            ComPrintln(PadRight(e.UserName.str(), NameWidth) + " " + PadRight(e.City.str(), CityWidth) + " " + when +
                       " " + PadLeft(LinkText(e.ConnectSpeed, e.ErrorCorrected), LinkWidth));
        } while (OutputOn && NextCaller(*Buffers.History, e));
    }
    if (!begun) ComPrintln(SystemText(544));
    return begun;
}

// A network user is shown as a local user's line: the name and, in place of the
// city, the address of the user's board.
bool ListNetworkUsers() {
    const std::string pattern = NamePattern();
    bool begun = false;
    ::NetUsr u{};
    for (std::int32_t n = 0; OutputOn && ReadNetUser(u, n); ++n) {
        if (!NameMatch(pattern, u.Name.str(), 'W')) continue;
        if (BeginList(begun)) Heading(SystemText(549));
        ComPrintln(UserLine(u.Name.str(), "@" + AddressText(u.NetAddress), ""));
    }
    return begun;
}

bool ListLocalUsers() {
    const std::string pattern = NamePattern();
    bool begun = false;
    ::LocalUsr u{};
    for (std::int32_t n = 0; OutputOn && ReadLocalUser(u, n); ++n) {
        // The board's own system users (the author of network requests) are no callers.
        if ((u.StatusFlags & USRSTAT_KILLED) || ReservedUserName(u.Name.view()) || !WildMatch(u.Name.str(), pattern))
            continue;
        if (BeginList(begun)) Heading(SystemText(545));
        const LumaDateTime last = u.LastCall;
        // A user who has not called yet has no date to show.
        const std::string when =
            last.Year == 0 ? std::string() : FormatTimeAndDate(last.Year, last.Month, last.Day, last.Hour, last.Minute);
        ComPrintln(UserLine(u.Name.str(), u.City.str(), when));
        if (u.LogonFlags & LOGON_SHOW_ADDRESS) {
            ShowExtraLine(u.Address.str(), u.HomePhone.str());
            ShowExtraLine(u.PostCode.str(), u.WorkPhone.str());
        }
    }
    return begun;
}

}  // namespace

void ListUsers() {
    Trace("Main.ListUsers");
    const char kind = KindLetter();
    bool listed = false;
    if (kind != 0 && kind == SystemTextChar(542, 3)) listed = ListLastCallers();
    else if (kind != 0 && kind == SystemTextChar(542, 2)) listed = ListNetworkUsers();
    else listed = ListLocalUsers();
    if (listed) ComPrintln("");
}

}  // namespace node
