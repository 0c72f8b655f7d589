/*
 * Asks the sysop for a message number and whether to drop messages to or from killed local users.
 * It then hands these rules to PurgeArea for the current area's message files and prints each
 * message number as it is handled.
 */
#include "node/sysop/purge_messages.h"

#include <algorithm>
#include <string>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/area_purge.h"
#include "node/files/current_area.h"
#include "node/files/user_access.h"
#include "node/global/message_numbers.h"
#include "node/global/trace.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

bool KilledLocalUser(std::int32_t recNo) {
    // A negative record number is no local user, so it never counts as killed.
    if (recNo < 0) return false;
    ::LocalUsr u{};
    return ReadLocalUser(u, recNo) && (u.StatusFlags & USRSTAT_KILLED) != 0;
}

}  // namespace

void PurgeMessages() {
    Trace("Sysop.PurgeMessages");
    const std::string code = CurrentArea.Area.AreaCode.str();
    if (code.empty() || (CurrentArea.Area.AreaFlags & AREAFLAG_EXTERNAL)) return;
    const std::string upTo = ComReadLine("\x1B[0;36mDelete messages up to #", "1", 6, 0, SharedInput);
    if (!CallGoesOn()) return;
    const char killed = ComReadKey("\x1B[0;36mDelete messages to/from killed users? ", 'Y', "YesNo", 0);
    if (killed == NoAnswer) return;

    PurgeRules rules;
    // An answer below 1 is raised to 1.
    rules.BelowNumber = std::max<std::int32_t>(StrToInt(upTo), 1);
    if (killed == 'Y')
        rules.AlsoDrop = [](const ::MsgHeader& h) {
            return ((h.AddrFlags & MSGADDR_FROM_LOCAL) && KilledLocalUser(h.FromUser)) ||
                   ((h.AddrFlags & MSGADDR_TO_LOCAL) && KilledLocalUser(h.ToUser));
        };
    rules.Report = [](const ::MsgHeader& h, bool kept) {
        ComPrint(PadLeft(IntToStr(h.MsgNo, WithSeparators), 10));
        // A kept message's number is backed over so the next number overwrites it; only deleted
        // ones stay on screen.
        if (kept) ComPrint(std::string(10, '\b'));
        else ComPrintln(", deleted!");
        LineCount = 0;
    };
    if (!PurgeArea(SystemPaths.AreaFileBase.str() + code, rules)) ComPrintln("MakeFile failed!");
    ComPrintLF();
    // The highest message number is read again after the purge.
    CurrentArea.High = LastMessage();
}

}  // namespace node
