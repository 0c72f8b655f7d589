#include "node/commands/page_sysop.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/node_messages.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/global/command_files.h"
#include "node/global/door_params.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_name.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/sysop_chat.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"

namespace node {
namespace {

constexpr const char* YellCommandFile = "YELL.CMD";
constexpr std::uint16_t StatusChatWithSysop = 15;
constexpr std::uint32_t PageMs = 15000;
// A YELL.CMD run gets at least this long, even at the end of the page.
constexpr std::uint32_t MinYellMs = 250;
constexpr int DotsInRow = 6;

bool CallerGone() { return ComFlagSet(RemoteOn) && !ComCarrier(); }

void ChatWithSysop() {
    while (ConKeyPressed()) (void)ConReadKey();  // the key that answered is no chat text
    WriteStat(StatusChatWithSysop);
    WriteLog("Chatting with SysOp");
    ChatState = 1;
    TakeUpChat();
    WriteStat(StatusInMenus);
}

// The other nodes where the sysop is logged in.
std::vector<std::uint8_t> NodesOfTheSysop() {
    std::vector<std::uint8_t> found;
    const std::vector<NodeStat> all = ReadAllStats();
    for (std::size_t n = 0; n < all.size() && n <= 255; ++n) {
        if (n == NodeNumber || all[n].Status < StatusInMenus) continue;
        if (IsSysopName(all[n].UserName.view())) found.push_back(static_cast<std::uint8_t>(n));
    }
    return found;
}

bool ConsoleOrYell() { return plat::ConsoleWatched() || FileExists(YellCommandFile); }

// The page as a node message from the caller to each of the sysop's nodes; the nodes
// it reached, as "2" or "2, 3".
std::string PageOtherNodes(const std::vector<std::uint8_t>& nodes) {
    std::string reached;
    for (const std::uint8_t n : nodes) {
        NodeMsg msg{};
        msg.SenderNode = static_cast<std::uint8_t>(NodeNumber);
        msg.SenderUser = CurrentUserRecNo;
        msg.NMsgKind = NMSG_CALLER;
        msg.NMsgText = InsertIdx(SystemText(236), IntToStr(static_cast<std::int32_t>(NodeNumber)), "&&").substr(0, 79);
        if (!SendNMsg(msg, n)) continue;
        reached += (reached.empty() ? "" : ", ") + IntToStr(n);
    }
    return reached;
}

}  // namespace

bool SysopCanAnswer() { return ConsoleOrYell() || !NodesOfTheSysop().empty(); }

void YellAtSysOp() {
    Trace("Main.YellAtSysOp");
    if (NodeCfg.SysOpAvailable == 0 && !HaveRight(6)) {
        ComPrintln(SystemText(689));
        return;
    }
    WriteLog("$Page from " + CurrentUserRecord()->Name.str() + " on node " +
             IntToStr(static_cast<std::int32_t>(NodeNumber)));
    // The sysop logged in on another node hears of it there.
    const std::string reached = PageOtherNodes(NodesOfTheSysop());
    if (!reached.empty()) ComPrintln(InsertIdx(SystemText(237), reached, "&&"));
    if (!ConsoleOrYell()) {
        // Nobody sees this node: no bells for an empty room.
        if (reached.empty()) ComPrintln(SystemText(238));
        WriteLog("Requested SysOp chat");
        return;
    }
    ConWriteln(SystemText(691));
    ComPrint(SystemText(690));
    const bool yell = FileExists(YellCommandFile);
    SetComFlag(BeepLocal, !yell);
    SetComFlag(BeepRemote, true);

    // The page lasts its fifteen seconds on the millisecond counter, whatever a
    // YELL.CMD that hangs does: each run may only take what is left of them.
    const std::uint32_t start = MsClock();
    for (int dots = 0;;) {
        if (yell)
            RunCommandFile(YellCommandFile, DoorParamWords(), CallersLine::Keep,
                           std::max(PageMs - std::min(MsSince(start), PageMs), MinYellMs));
        ComPrint("\a.");
        SleepCs(25);
        if (++dots >= DotsInRow) {
            ComPrint("\b\b\b\b\b\b      \b\b\b\b\b\b");
            dots = 0;
        }
        if (ConKeyPressed()) {
            ChatWithSysop();
            break;
        }
        if (MsSince(start) > PageMs || CallerGone()) {
            ComPrintln("");
            ComPrintln(SystemText(692));
            WriteLog("Requested SysOp chat");
            break;
        }
    }
    SetComFlag(BeepLocal, false);
}

}  // namespace node
