/*
 * Stores the message buffer as a new message of an area and keeps the writer's counters and
 * last-read number in step. SaveMessage asks CaughtUp before the write, while the new message
 * cannot yet count as unread. After a successful write it lets PassOwnMessage move the last-read
 * number onto that message.
 */
#include "node/messages/message_save.h"

#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/usage_log.h"
#include "node/global/system_messages.h"
#include "node/global/trace.h"
#include "node/messages/message_buffer.h"
#include "node/support/number_routines.h"

namespace node {
namespace {

bool IsCurrentArea(const ::AreaCfg& area) {
    // The in-memory registration is used only when it was loaded for this caller and for the same
    // area code.
    return CurrentArea.RegUser == CurrentUserRecNo && CurrentArea.Area.AreaCode.view() == area.AreaCode.view();
}

// Whether the caller has read everything in the area that he may read.
bool CaughtUp(::AreaCfg& area) {
    if (CurrentUserRecNo < 0) return false;
    ::UsrAreaReg reg{};
    if (IsCurrentArea(area)) reg = CurrentArea.Reg;
    else Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
    LumaLong lastRead = reg.LastRead, high = 0, fresh = 0, toMe = 0;
    Lib.FIOREADMSGSTATUS(&area, &lastRead, CurrentUserRecNo, &high, &fresh, &toMe);
    // The library counts unread messages from lastRead on; zero means the caller is caught up.
    return fresh == 0;
}

// The writer's own message is no news to him: when he had read everything before it,
// his last-read number moves on to it.
void PassOwnMessage(::AreaCfg& area, std::int32_t msgNo) {
    if (IsCurrentArea(area)) {
        // This only raises the number, as the reader does.
        if (CurrentArea.Reg.LastRead < msgNo) CurrentArea.Reg.LastRead = msgNo;
        return;
    }
    ::UsrAreaReg reg{};
    Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
    if (reg.LastRead >= msgNo) return;
    reg.LastRead = msgNo;
    LumaLong user = CurrentUserRecNo;
    Lib.FIOWRITEUSRAREAREG(&reg, &area, &user);
}

}  // namespace

bool SaveMessage(::AreaCfg& area) {
    Trace("ZMsg.SaveMessage");
    ::MsgHeader& h = MsgBuffer.Header;
    if (MsgBuffer.Mode == ModeLoaded) {
        ::MsgHeader old = h;
        // The old copy is found by the record it was loaded from, not by the header's own RecNo.
        old.RecNo = MsgBuffer.HeaderRecNo;
        old.MsgStatus = static_cast<std::uint8_t>(old.MsgStatus & ~MSGSTAT_ALIVE);
        if (old.RecNo >= 0) Lib.FIOUPDATEMSGHEADER(&old, &area);
        WriteLog("Msg# " + IntToStr(old.MsgNo) + ", changed!");
        h.MsgNo = 0;
    }
    SetWritingTime(h);
    h.Lines = CountLines();
    h.TextLen = MsgBuffer.Length;
    // Number 0 and record -1 make the write a new message. A number still at or below 0 afterwards
    // means the base refused it.
    h.MsgNo = 0;
    h.RecNo = -1;
    const bool caughtUp = CaughtUp(area);
    Lib.FIOWRITEMSG(&h, &area, MsgBuffer.Text.data());
    if (h.MsgNo <= 0) {
        WriteLog("$Unable to store a message in area " + area.AreaCode.str());
        return false;
    }
    // Later header rewrites of the buffer go to the newly written record.
    MsgBuffer.HeaderRecNo = h.RecNo;
    if (caughtUp) PassOwnMessage(area, h.MsgNo);
    Activity |= 0x01;
    ++CurrentUserRecord()->MsgsWritten;
    WriteLog(area.AreaCode.str() + " message #" + IntToStr(h.MsgNo) + " left");
    SendSysMsg(4, MessageNoticeText(h.MsgNo, h.FromUser, h.ToUser, area.AreaCode.view()));
    return true;
}

}  // namespace node
