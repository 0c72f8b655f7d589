#include "node/messages/message_save.h"

#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/usage_log.h"
#include "node/global/system_messages.h"
#include "node/global/trace.h"
#include "node/messages/message_buffer.h"
#include "node/support/number_routines.h"

namespace node {

bool SaveMessage(::AreaCfg& area) {
    Trace("ZMsg.SaveMessage");
    ::MsgHeader& h = MsgBuffer.Header;
    if (MsgBuffer.Mode == ModeLoaded) {
        ::MsgHeader old = h;
        old.RecNo = MsgBuffer.HeaderRecNo;
        old.MsgStatus = static_cast<std::uint8_t>(old.MsgStatus & ~MSGSTAT_ALIVE);
        if (old.RecNo >= 0) Lib.FIOUPDATEMSGHEADER(&old, &area);
        WriteLog("Msg# " + IntToStr(old.MsgNo) + ", changed!");
        h.MsgNo = 0;
    }
    SetWritingTime(h);
    h.Lines = CountLines();
    h.TextLen = MsgBuffer.Length;
    h.MsgNo = 0;
    h.RecNo = -1;
    Lib.FIOWRITEMSG(&h, &area, MsgBuffer.Text.data());
    if (h.MsgNo <= 0) {
        WriteLog("$Unable to store a message in area " + area.AreaCode.str());
        return false;
    }
    MsgBuffer.HeaderRecNo = h.RecNo;
    Activity |= 0x01;
    ++CurrentUserRecord()->MsgsWritten;
    WriteLog(area.AreaCode.str() + " message #" + IntToStr(h.MsgNo) + " left");
    SendSysMsg(4, MessageNoticeText(h.MsgNo, h.FromUser, h.ToUser, area.AreaCode.view()));
    return true;
}

}  // namespace node
