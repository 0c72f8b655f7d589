#include "node/global/system_messages.h"

#include <cstring>

#include "common/area_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "node/files/node_messages.h"
#include "node/files/node_status.h"
#include "node/files/user_access.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

constexpr std::size_t NoticeNumbersLength = 12;

// The name of local user recNo; empty when the register has no such user.
std::string LocalUserName(std::int32_t recNo) {
    ::LocalUsr u{};
    if (recNo < 0 || !ReadLocalUser(u, recNo)) return {};
    return u.Name.str();
}

// Number n (0-based) of a message notice's leading 32-bit values; missing bytes of a
// short text count as 0.
std::int32_t NoticeNumber(std::string_view text, std::size_t n) {
    std::uint8_t bytes[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
        if (n * 4 + i < text.size()) bytes[i] = static_cast<std::uint8_t>(text[n * 4 + i]);
    std::int32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);  // little-endian, as the board stores it
    return value;
}

std::string AreaNameOfCode(std::string_view code) {
    if (!Lib.FIOFINDAREACODE) return {};
    ::AreaCfg area{};
    LumaStr key{};
    const std::size_t n = std::min<std::size_t>(code.size(), 255);
    key[0] = static_cast<unsigned char>(n);
    std::memcpy(key + 1, code.data(), n);
    if (!Lib.FIOFINDAREACODE(&area, key, 0)) return {};
    return area.Name.str();
}

// Prints a line of the waiting messages unless the showing has stopped; it stops at a
// No at the page prompt, when the carrier is gone and when the call must end (the
// caller was silent too long at the page prompt, or his time is up).
void Say(std::string_view line, bool& stopped) {
    if (stopped) return;
    ComPrintln(line);
    if (!OutputOn || !ComCarrier() || (CallWarnings & CallMustEnd)) stopped = true;
}

// The heading of a message from a caller on another node.
void ShowSenderHeading(const NodeMsg& msg, bool& stopped) {
    std::string line = InsertIdx(SystemText(625), luma::NiceCase(LocalUserName(msg.SenderUser)), "&1");
    Say(InsertIdx(line, IntToStr(msg.SenderNode), "&2"), stopped);
}

// One system message, printed through Say; false only for kind 255.
bool ShowOneSystemMessage(const NodeMsg& msg, bool& stopped) {
    const std::uint8_t kind = msg.NMsgKind;
    if (kind == NMSG_MAIN_CONFIG) {
        if (msg.NMsgText.view() == "Main Config") LoadConfig(MainCfg, NodeCfg, NodeNumber);
        return false;
    }
    Say(InsertIdx(SystemText(400), IntToStr(msg.SenderNode), "&&"), stopped);
    switch (kind) {
        case NMSG_LOGIN: Say(InsertIdx(SystemText(401), msg.NMsgText.view(), "&&"), stopped); break;
        case NMSG_LOGOFF: Say(InsertIdx(SystemText(402), msg.NMsgText.view(), "&&"), stopped); break;
        case NMSG_CHAT_REQUEST:
            Say(InsertIdx(SystemText(403), msg.NMsgText.view(), "&&"), stopped);
            ChatRequestNode = msg.SenderNode;
            break;
        case NMSG_NEW_MAIL: Say(MessageNoticeLine(msg.NMsgText.view()), stopped); break;
        default: break;
    }
    return true;
}

}  // namespace

void SendSysMsg(std::uint8_t kind, std::string_view text) {
    Trace("ZGlobal.SendSysMsg");
    NodeMsg msg{};
    msg.SenderNode = static_cast<std::uint8_t>(NodeNumber);
    msg.SenderUser = -1;
    msg.NMsgKind = kind;
    msg.NMsgText = text.substr(0, 79);
    // A changed configuration concerns every node that is up, a waiting one too: it
    // would otherwise go on answering on its old line, and write its old copy of the
    // main configuration back when it goes down or runs an event.
    const std::uint16_t lowest = kind == NMSG_MAIN_CONFIG ? StatusWaiting : StatusInMenus;
    NodeStat stat{};
    // Node numbers fit a byte in the status and message records.
    for (unsigned i = 0; i <= 255 && ReadStat(stat, static_cast<std::uint8_t>(i)); ++i) {
        if (i == NodeNumber || stat.Status < lowest) continue;
        SendNMsg(msg, static_cast<std::uint8_t>(i));
    }
}

std::string MessageNoticeText(std::int32_t msgNo, std::int32_t fromUser, std::int32_t toUser,
                              std::string_view areaCode) {
    std::string text(NoticeNumbersLength, '\0');
    std::memcpy(text.data(), &msgNo, 4);
    std::memcpy(text.data() + 4, &fromUser, 4);
    std::memcpy(text.data() + 8, &toUser, 4);
    return text + std::string(areaCode);
}

std::string MessageNoticeLine(std::string_view text) {
    const std::int32_t msgNo = NoticeNumber(text, 0);
    const std::int32_t from = NoticeNumber(text, 1);
    const std::int32_t to = NoticeNumber(text, 2);
    const std::string_view code = text.size() > NoticeNumbersLength ? text.substr(NoticeNumbersLength) : "";
    const std::string receiver = to == -1 ? SystemText(735) : LocalUserName(to);
    std::string line = InsertIdx(SystemText(404), AreaNameOfCode(code), "&1");
    line = InsertIdx(line, IntToStr(msgNo, WithSeparators), "&2");
    line = InsertIdx(line, LocalUserName(from), "&3");
    line = InsertIdx(line, receiver, "&4");
    return line;
}

bool ShowSystemMessage(const NodeMsg& msg) {
    bool stopped = false;
    return ShowOneSystemMessage(msg, stopped);
}

bool TakeConfigNotice() {
    // Most seconds there is nothing: the file is only opened when it holds something.
    if (FileLength(NodeMsgFile(NodeNumber)) <= 0) return false;
    bool notice = false;
    NodeMsg msg{};
    while (GetNMsg(msg))
        if (msg.SenderUser == -1 && msg.NMsgKind == NMSG_MAIN_CONFIG && msg.NMsgText.view() == "Main Config")
            notice = true;
    return notice;
}

bool ShowNodeMessages() {
    NodeMsg msg{};
    if (!GetNMsg(msg)) return false;
    ComPrintLF();
    std::int32_t previousSender = -1;
    bool first = true;
    bool stopped = false;
    do {
        if (msg.SenderUser == -1) {
            if (!ShowOneSystemMessage(msg, stopped)) return false;
        } else {
            if (first || msg.SenderUser != previousSender) ShowSenderHeading(msg, stopped);
            Say(CallerText(msg.NMsgText.view()), stopped);
        }
        previousSender = msg.SenderUser;
        first = false;
    } while (!stopped && GetNMsg(msg));
    if (stopped) {
        // The rest are dropped unseen: left waiting they would be shown again at the
        // next prompt, page by page.  What they order is still done.
        DropNMsgs([](const NodeMsg& m) {
            if (m.SenderUser != -1) return;
            if (m.NMsgKind == NMSG_MAIN_CONFIG && m.NMsgText.view() == "Main Config")
                LoadConfig(MainCfg, NodeCfg, NodeNumber);
            if (m.NMsgKind == NMSG_CHAT_REQUEST) ChatRequestNode = m.SenderNode;
        });
    }
    return true;
}

void ConnectNodeMessages() { PollNodeMessages = &ShowNodeMessages; }

}  // namespace node
