/*
 * Dispatches the sysop's extended keys from the local keyboard during a call. A recognised scan
 * code does one of these: repaints a status display; changes the caller's minutes or the sysop's
 * availability and then repaints the user rows; opens a command shell; or toggles chat. Any other
 * code returns HotKey::None, leaving the key to the key source. Only the shell returns
 * ServedNoKey.
 */
#include "node/global/sysop_hot_keys.h"

#include <algorithm>

#include "node/control/node_state.h"
#include "node/global/status_lines.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/global/waiting_screen.h"
#include "node/support/file_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/sysop_chat.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

constexpr int MinutesStep = 5;

// The caller's minutes for today, changed by delta and kept within the record's range.
void ChangeMinutesLeft(int delta) {
    // The sum is computed in int, so taking 5 from 3 minutes gives 0 instead of wrapping the
    // 16-bit field to 65534.
    const int minutes = std::clamp(static_cast<int>(UserMinutesLeft()) + delta, 0, 65535);
    SetUserMinutesLeft(static_cast<std::uint16_t>(minutes));
}

}  // namespace

HotKey ServeSysopHotKey(std::uint8_t scan) {
    switch (scan) {
        case KeyAltI:
            UserInfo();
            return HotKey::Served;
        case KeyAltO:
            ChangeMinutesLeft(-MinutesStep);
            // The rows are repainted at once, so the sysop sees the new Time value.
            UserInfo();
            return HotKey::Served;
        case KeyAltP:
            ChangeMinutesLeft(MinutesStep);
            UserInfo();
            return HotKey::Served;
        case KeyAltA:
            // For this node and this run only; the configuration file keeps its own.
            NodeCfg.SysOpAvailable = NodeCfg.SysOpAvailable ? 0 : 1;
            UserInfo();
            return HotKey::Served;
        case KeyAltS:
            LastInfo();
            return HotKey::Served;
        case KeyAltH:
        case KeyShiftF1:
            HelpInfo();
            return HotKey::Served;
        case KeyAltD:
            Trace("ZGlobal.DosShell");
            DosShell();
            // The shell may leave another directory current, so the node returns to its system
            // directory.
            ChangeDir(SystemDir);
            // The time spent in the shell is not counted as the caller being idle.
            ResetActivityTime();
            SetComFlag(SysopBreak, true);
            return HotKey::ServedNoKey;
        case KeyAltC:
            if (ChatState == 1) {
                ChatState = 0;  // the chat loop sees it and ends
            } else {
                ChatState = 1;
                // ChatState is set to 1 before TakeUpChat, so a second Alt+C during the chat finds
                // it open and ends it.
                TakeUpChat();
                SetComFlag(SysopBreak, true);
            }
            return HotKey::Served;
        default:
            return HotKey::None;
    }
}

}  // namespace node
