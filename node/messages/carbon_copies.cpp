/*
 * Writes further headers for a private message just saved, one for each receiver the caller names.
 * Each copy shares the stored text, and its receiver is told by a system message.
 */
#include "node/messages/carbon_copies.h"

#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/files/area_scan.h"
#include "node/files/user_access.h"
#include "node/global/name_search.h"
#include "node/global/system_messages.h"
#include "node/global/system_texts.h"
#include "node/messages/editor_keys.h"
#include "node/messages/message_buffer.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/prompts.h"

namespace node {

void SendCarbonCopies(::AreaCfg& area) {
    // Copies repeat a stored text: only of a private message the caller may read.
    if ((MsgBuffer.Header.MsgStatus & MSGSTAT_PRIVATE) == 0 || !MayReadMsg(MsgBuffer.Header)) return;
    InputOptions o = SharedInput;
    o.CaseMode = CaseName;
    o.Mask = 0;
    for (;;) {
        // A name in name case, at most 30 characters; an empty answer or a lost call ends the
        // copies.
        const std::string name = ComReadLine(SystemText(715), "", 30, HelpNo(715), o);
        if (name.empty() || !CallGoesOn()) return;
        ::LocalUsr receiver{};
        receiver.Name = name;
        std::int32_t recNo = -1;
        if (!FindLocalUser(receiver, recNo)) {
            // When NameSearch returns true the prompt is asked again; when it returns false, no
            // more copies are made.
            if (NameSearch(name)) continue;
            return;
        }
        ::MsgHeader copy = MsgBuffer.Header;
        copy.ToUser = recNo;
        copy.AddrFlags |= MSGADDR_TO_LOCAL;
        // The number is set to 0 before the write; if it is still not above 0 afterwards, the
        // copies stop.
        copy.MsgNo = 0;
        LumaLong at = -1;
        Lib.FIOWRITEMSGHEADER(&copy, &area, &at);
        if (copy.MsgNo <= 0) return;
        SendSysMsg(4, MessageNoticeText(copy.MsgNo, copy.FromUser, copy.ToUser, area.AreaCode.view()));
        ShowSavedNumber(copy.MsgNo);
    }
}

}  // namespace node
