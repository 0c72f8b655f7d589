/*
 * Sends the caller's comment to the sysop as a message in the mail-box area, through the message
 * editor, and returns whether it was saved. The node's status reads as writing until the editor
 * returns. The caller's current area is put back afterwards on every path.
 */
#include "node/commands/comment.h"

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/files/user_access.h"
#include "node/global/trace.h"
#include "node/messages/editor_choice.h"
#include "node/messages/message_buffer.h"

namespace node {

namespace {

constexpr std::string_view MailBoxCode = "0MAI";
constexpr std::size_t SubjectMax = 60;

}  // namespace

bool Comment(const std::string& subject) {
    Trace("Main.Comment");
    WriteStat(StatusWriting);
    MsgBuffer.Mode = ModeNew;
    const std::int32_t cameFrom = CurrentArea.Area.RecNo;
    const bool hadArea = !CurrentArea.Area.AreaCode.empty();
    bool saved = false;
    // This switches the current area to the mail box, so the area flags read below are the mail
    // box's, not the caller's area.
    if (FindAreaCode(MailBoxCode)) {
        ::LocalUsr sysop{};
        sysop.Name = MainCfg.SysOpName.view();
        std::int32_t sysopRecNo = -1;
        if (FindLocalUser(sysop, sysopRecNo)) {
            ::MsgHeader h{};
            h.FromUser = CurrentUserRecNo;
            h.ToUser = sysopRecNo;
            h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
            h.Subject = std::string_view(subject).substr(0, SubjectMax);
            // The message is private when the mail-box area is flagged private, and public
            // otherwise.
            h.MsgStatus = (CurrentArea.Area.AreaFlags & AREAFLAG_PRIVATE) ? MSGSTAT_PRIVATE | MSGSTAT_ALIVE
                                                                         : MSGSTAT_PUBLIC | MSGSTAT_ALIVE;
            h.RecNo = -1;
            saved = EditMessage(h, CurrentArea.Area);
        } else {
            // Without the sysop's record the comment would reach nobody.
            WriteLog("$Comment: no member named " + MainCfg.SysOpName.str());
        }
    } else {
        WriteLog("$Comment: no area " + std::string(MailBoxCode));
    }
    WriteStat(StatusInMenus);
    // A caller who had no area before is left with none rather than in the mail box.
    if (hadArea) SelectAreaNo(cameFrom);
    else ClearCurrentArea();
    return saved;
}

}  // namespace node
