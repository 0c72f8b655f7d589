#include "node/commands/node_commands.h"

#include <string>
#include <vector>

#include "common/text_case.h"
#include "common/text_insert.h"
#include "common/user_records.h"
#include "node/commands/page_sysop.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/node_messages.h"
#include "node/files/node_status.h"
#include "node/global/command_input.h"
#include "node/global/connect_speed.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/scripts/node_chat.h"
#include "node/scripts/run_script.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/prompts.h"

namespace node {
namespace {

constexpr std::uint16_t ChatBase = 500;        // status 500 + N: waiting for or in a chat with node N
constexpr std::uint16_t LastListed = 755;      // codes above are not in the table
constexpr std::uint16_t SpecialTasks = 1000;   // codes above are listed with their own text
constexpr std::uint16_t SpecialTextOffset = 670;
constexpr std::uint16_t LastOnLine = 999;      // a caller on line: status 10 to 999
constexpr int ChatWaitMs = 15000;
constexpr int ChatPollMs = 250;
constexpr std::size_t MaxNodeMsgLine = 78;

std::string Language() { return std::string(1, UserLanguage()); }

bool CallerOnLine(const NodeStat& s) { return s.Status >= StatusInMenus && s.Status <= LastOnLine; }

// What the who list shows as a node's status.
std::string StatusText(std::uint16_t code) {
    if (code < ChatBase) return SystemText(550 + code);
    return InsertIdx(SystemText(580), IntToStr(code - ChatBase), "&&");
}

std::string WhoLine(std::uint8_t nodeNo, const NodeStat& s) {
    return PadLeft(IntToStr(nodeNo), 3) + "  " + PadLeft(LinkText(s.ConnectSpeed, s.ErrorCorrected), 6) + "  " +
           PadRight(StatusText(s.Status), 19) + PadRight(s.UserName.view(), 31) + s.City.str();
}

// The node number a word names: at most three digits and below 256; -1 otherwise.
int NodeOfWord(const std::string& word) {
    if (word.empty() || word.size() > 3) return -1;
    for (char c : word)
        if (c < '0' || c > '9') return -1;
    const int n = StrToInt(word);
    return n < 256 ? n : -1;
}

// The node number from the next word, else asked with text; "" ends (result -2).
int AskNode(int text, std::uint16_t help) {
    if (TakeWord().empty()) {
        GetCom(SystemText(text), help);
        if (TakeWord().empty()) return -2;
    }
    return NodeOfWord(CurrentWord);
}

// A refusal: the text, and the words typed after the node number are dropped (they
// were the message, not commands).
void Refuse(int text) {
    ComPrintln(SystemText(text));
    ClearCommandLine();
}

// The status of node n's caller when one is on line there.
bool TargetOnLine(int n, NodeStat& s) { return n >= 0 && ReadStat(s, static_cast<std::uint8_t>(n)) && CallerOnLine(s); }

// The chat with node partner, this node's status showing it while it runs.
void ChatWith(int partner) {
    WriteStat(static_cast<std::uint16_t>(ChatBase + partner));
    NodeChat(NodeNumber, static_cast<unsigned>(partner));
    WriteStat(StatusInMenus);
}

}  // namespace

void WhoStatus() {
    Trace("Main.WhoStatus");
    WriteStat(StatusInMenus);
    RunScript("B!WHO." + Language());
    ComPrintLF();
    ComPrintln(SystemText(601));
    ComPrintln(SystemText(602));
    std::string special;
    int others = 0, specials = 0, otherCallers = 0;
    const std::vector<NodeStat> all = ReadAllStats();
    for (std::size_t n = 0; n < all.size(); ++n) {
        const NodeStat& s = all[n];
        if (s.Status == 0) continue;
        if (s.Status <= LastListed) {
            ComPrintln(WhoLine(static_cast<std::uint8_t>(n), s));
            if (n != NodeNumber) ++otherCallers;
            continue;
        }
        ++others;
        if (s.Status > SpecialTasks) {
            ++specials;
            special += PadLeft(IntToStr(static_cast<std::int32_t>(n)), 3) + "  " + SystemText(s.Status - SpecialTextOffset) + "\r\n";
        }
    }
    if (otherCallers == 0) ComPrintln(SystemText(283));
    ComPrintLF();
    // Available only where a page can reach the sysop.
    ComPrint(SystemText(NodeCfg.SysOpAvailable && SysopCanAnswer() ? 604 : 239));
    ComPrintLF();
    if (others > 0) {
        ComPrint(InsertIdx(InsertIdx(SystemText(others == 1 ? 234 : 603), IntToStr(others), "&1"), IntToStr(specials), "&2"));
        ComPrintLF();
        if (specials > 0) {
            ComPrintln(SystemText(330));
            ComPrint(special);
            ComPrintLF();
        }
    }
    RunScript("A!WHO." + Language());
}

void AvailNodes() {
    Trace("Main.AvailNodes");
    std::uint8_t& flags = CurrentUserRecord()->StatusFlags;
    flags ^= USRSTAT_AVAILABLE;
    // The other nodes see the switch before the caller is told of it.
    WriteStat(StatusInMenus);
    ComPrintln(SystemText((flags & USRSTAT_AVAILABLE) ? 85 : 86));
}

void SendNodeMsg() {
    Trace("Main.SendNodeMsg");
    const int target = AskNode(TextNo(627), HelpNo(627));
    if (target == -2) return;
    if (target == NodeNumber) {
        Refuse(TextNo(629));
        return;
    }
    NodeStat s{};
    if (!TargetOnLine(target, s)) {
        Refuse(TextNo(626));
        return;
    }
    if (!s.Available && !HaveRight(6)) {
        Refuse(TextNo(624));
        return;
    }
    InputOptions options = SharedInput;
    options.EndWhenFull = 1;
    options.WrapWord = 1;
    for (bool once = false; !once;) {
        std::string line;
        if (!Trim(CommandLine).empty()) {
            line = Trim(CommandLine);  // a message typed with the command is its only line
            ClearCommandLine();
            once = true;
        } else {
            line = ComReadLine(SystemText(628), "", MaxNodeMsgLine, HelpNo(628), options);
        }
        if (line.empty() || !ComCarrier()) return;
        if (!TargetOnLine(target, s)) {
            Refuse(TextNo(626));
            return;
        }
        NodeMsg msg{};
        msg.SenderNode = static_cast<std::uint8_t>(NodeNumber);
        msg.SenderUser = CurrentUserRecNo;
        msg.NMsgKind = NMSG_CALLER;
        msg.NMsgText = std::string_view(line).substr(0, 79);
        if (!SendNMsg(msg, static_cast<std::uint8_t>(target))) {
            // The caller there has not read what this node sent before.
            Refuse(TextNo(270));
            return;
        }
    }
}

void NodeChatCom() {
    Trace("Main.NodeChatCom");
    const int target = AskNode(TextNo(340), 0);
    if (target == -2) return;
    NodeStat s{};
    if (target < 0 || !ReadStat(s, static_cast<std::uint8_t>(target))) {
        Refuse(TextNo(626));
        return;
    }
    if (target == NodeNumber) {
        Refuse(TextNo(342));
        return;
    }
    if (!CallerOnLine(s)) {
        Refuse(TextNo(626));
        return;
    }
    const std::uint16_t askedUs = static_cast<std::uint16_t>(ChatBase + NodeNumber);
    if (target == ChatRequestNode && s.Status == askedUs) {
        ChatWith(target);  // answering the request of that node
        return;
    }
    if (!s.Available && !HaveRight(6)) {
        Refuse(TextNo(624));
        return;
    }
    NodeMsg msg{};
    msg.SenderNode = static_cast<std::uint8_t>(NodeNumber);
    msg.SenderUser = -1;
    msg.NMsgKind = NMSG_CHAT_REQUEST;
    msg.NMsgText = luma::NiceCase(CurrentUserRecord()->Name.view());
    if (!SendNMsg(msg, static_cast<std::uint8_t>(target))) {
        Refuse(TextNo(270));
        return;
    }
    WriteStat(static_cast<std::uint16_t>(ChatBase + target));
    ComPrintln(SystemText(341));
    // The wait ends with the first chat: a chat over before the time is up does not
    // start another one with the same request.
    for (int waited = 0; waited < ChatWaitMs && ComCarrier(); waited += ChatPollMs) {
        if (ReadStat(s, static_cast<std::uint8_t>(target)) && s.Status == askedUs) {
            NodeChat(NodeNumber, static_cast<unsigned>(target));
            break;
        }
        Sleep(ChatPollMs);
    }
    WriteStat(StatusInMenus);
}

}  // namespace node
