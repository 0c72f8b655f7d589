#include "node/scripts/node_chat.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "common/node_records.h"
#include "common/text_case.h"
#include "common/text_insert.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/config_access.h"
#include "node/files/node_messages.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/global/system_messages.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/scripts/chat_window.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/key_source.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"
#include "platform/chat_pipe.h"
#include "platform/console.h"

namespace node {
namespace {

constexpr std::uint8_t Esc = 27;
constexpr std::uint16_t ChatBase = 500;      // status 500 + N: waiting for or in a chat with node N
constexpr std::uint32_t OpenRetryMs = 250;   // between two tries to open the other side's FIFO
constexpr std::uint32_t JoinLimitMs = 60000; // the other side has this long to come
constexpr int StatusFirstRow = 3;
constexpr int StatusLastRow = 5;
constexpr int ShortestScreen = 12;  // fewer lines (0: no page prompt) draw the screen for 24
constexpr std::size_t StatusWidth = 78;
const char* const PipePrefix = "Z&ZNodeChat";

std::string PipeDir() { return SystemDir + "/TEMP"; }

// The two FIFOs of one chat, from this node's side; its own one (which it made and
// reads) is removed when the chat ends.
class ChatPipes {
public:
    ChatPipes(unsigned own, unsigned other) : ownName_(ChatPipeName(other, own)), otherName_(ChatPipeName(own, other)) {}
    ~ChatPipes() {
        Drain();
        plat::RemoveChatPipe(ownName_);
    }
    ChatPipes(const ChatPipes&) = delete;
    ChatPipes& operator=(const ChatPipes&) = delete;

    bool Make() {
        EnsureDir(PipeDir());
        if (!plat::MakeChatPipe(ownName_)) return false;
        in_ = plat::OpenChatPipeForReading(ownName_);
        return in_.Valid();
    }

    // Opens the other side's FIFO once it reads it; its name is not needed any more
    // then, and goes at once.
    bool TryOpenOther() {
        out_ = plat::OpenChatPipeForWriting(otherName_);
        if (!out_) return false;
        plat::RemoveChatPipe(otherName_);
        return true;
    }

    // PipeReadByte: the next byte the other side sent, from a buffer refilled with
    // one read of at most 255 bytes.
    bool ReadByte(std::uint8_t& b) {
        if (next_ == have_) {
            have_ = plat::ReadChatPipe(in_.Get(), buffer_);
            next_ = 0;
            if (have_ == 0) return false;
        }
        b = buffer_[next_++];
        return true;
    }

    // PipeSendByte: false when the other side has gone (nobody reads its FIFO, or
    // it has taken nothing for a minute) or the carrier is lost.
    bool SendByte(std::uint8_t b) {
        const std::uint32_t start = MsClock();
        for (;;) {
            switch (plat::WriteChatPipe(out_.Get(), b)) {
                case plat::PipeWrite::Written: return true;
                case plat::PipeWrite::Closed: return false;
                case plat::PipeWrite::Full: break;
            }
            if (!ComCarrier() || MsSince(start) >= JoinLimitMs) return false;
            Sleep(PollPause());
        }
    }

    int InFd() const { return in_.Get(); }

private:
    void Drain() {
        std::uint8_t b = 0;
        while (in_ && ReadByte(b)) {
        }
    }

    std::string ownName_, otherName_;
    plat::UniqueFd in_, out_;
    std::array<std::uint8_t, 255> buffer_{};
    std::size_t have_ = 0, next_ = 0;
};

bool PartnerShowsUs(unsigned own, unsigned other) {
    NodeStat s{};
    return ReadStat(s, static_cast<std::uint8_t>(other)) && s.Status == ChatBase + own;
}

// True when the caller pressed ESC among the keys that wait.
bool EscTyped() {
    std::uint8_t key = 0;
    bool extended = false;
    bool esc = false;
    while (ComGetKey(key, extended))
        if (!extended && key == Esc) esc = true;
    return esc;
}

// Tries every OpenRetryMs to open the other side's FIFO, until it opens (true) or
// the other side is not coming: carrier lost, ESC, a minute gone, or the other
// node no longer shows a chat with this one.
bool WaitForOtherSide(ChatPipes& pipes, unsigned own, unsigned other) {
    const std::uint32_t start = MsClock();
    for (;;) {
        if (pipes.TryOpenOther()) return true;
        if (!ComCarrier() || !PartnerShowsUs(own, other) || MsSince(start) >= JoinLimitMs) return false;
        WaitForKeys(OpenRetryMs);
        if (EscTyped()) return false;
    }
}

// Prints a screen text that ComPrint must not break at the screen's edge: a cursor
// sequence starts a new print, so the column the printing counts from is the one the
// sequence moved to.
void PrintMoves(const std::string& out) {
    std::size_t from = 0;
    for (std::size_t at = out.find("\x1B[", 1); at != std::string::npos; at = out.find("\x1B[", at + 1)) {
        const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || out[end] != 'H') continue;
        ComPrint(std::string_view(out).substr(from, at - from));
        from = at;
    }
    ComPrint(std::string_view(out).substr(from));
}

// A header line, filled with blanks to column 77, and a line end.
void HeaderLine(const std::string& text) {
    ComPrint(text);
    const int fill = 78 - static_cast<int>(ConWhereX());
    if (fill > 0) ComPrint(std::string(static_cast<std::size_t>(fill), ' '));
    ComPrintLF();
}

std::string NodeNameText(int number, std::string_view name, unsigned node) {
    return InsertIdx(InsertIdx(SystemText(number), name, "&1"), IntToStr(static_cast<std::int32_t>(node)), "&2");
}

enum class Region { Own, Other, Status };

class ChatScreen {
public:
    ChatScreen(int lines, int split) : own_(7, split), other_(split + 2, lines) {}

    void Own(std::uint8_t key) { Show(own_, Region::Own, key); }
    void Other(std::uint8_t key) { Show(other_, Region::Other, key); }

    // A node message that arrived during the chat, as one line of the status area.
    void Status(std::string line) {
        if (line.size() > StatusWidth) line.resize(StatusWidth);  // a longer one would run into the next row
        ComGotoXY(1, static_cast<std::uint8_t>(statusRow_));
        ComPrint(line + "\x1B[K");
        if (++statusRow_ > StatusLastRow) statusRow_ = StatusFirstRow;
        region_ = Region::Status;
    }

private:
    void Show(ChatWindow& window, Region region, std::uint8_t key) {
        std::string out;
        if (region_ != region) out = window.CursorText();
        region_ = region;
        window.Show(key, out);
        PrintMoves(out);
    }

    ChatWindow own_, other_;
    int statusRow_ = StatusFirstRow;
    Region region_ = Region::Own;
};

// The line a node message is shown as in the status area; empty for one that shows
// nothing (a configuration notice, which is acted on).
std::string StatusLineOf(const NodeMsg& msg) {
    if (msg.SenderUser == -1) {
        switch (msg.NMsgKind) {
            case NMSG_LOGIN:
            case NMSG_LOGOFF:
            case NMSG_CHAT_REQUEST:
                if (msg.NMsgKind == NMSG_CHAT_REQUEST) ChatRequestNode = msg.SenderNode;
                return InsertIdx(SystemText(400 + msg.NMsgKind), msg.NMsgText.view(), "&&");
            case NMSG_NEW_MAIL: return MessageNoticeLine(msg.NMsgText.view());
            case NMSG_MAIN_CONFIG:
                if (msg.NMsgText.view() == "Main Config") LoadConfig(MainCfg, NodeCfg, NodeNumber);
                return {};
            default: break;
        }
    }
    return InsertIdx(InsertIdx(SystemText(347), IntToStr(msg.SenderNode), "&1"), CallerText(msg.NMsgText.view()), "&2");
}

// Draws the split screen; the row of the own window's last line comes back.
int DrawScreen(int lines, unsigned own, unsigned other) {
    const int split = (lines - 6) / 2 + 6;
    ComClrScr();
    HeaderLine(SystemText(343));
    HeaderLine(SystemText(344));
    ComGotoXY(1, 6);
    HeaderLine(NodeNameText(345, luma::NiceCase(CurrentUserRecord()->Name.view()), own));
    NodeStat s{};
    ReadStat(s, static_cast<std::uint8_t>(other));
    ComGotoXY(1, static_cast<std::uint8_t>(split + 1));
    HeaderLine(NodeNameText(346, s.UserName.view(), other));
    ComPrint("\x1B[0m");
    ComGotoXY(1, 7);
    return split;
}

// A key of this caller as the chat sends it: 0 for one that means nothing there.
std::uint8_t ChatKey(std::uint8_t key, bool extended) {
    if (!extended) return key;
    return key == KeyDel ? 8 : 0;  // the caller's DEL rubs out like Backspace
}

}  // namespace

std::string ChatPipeName(unsigned writer, unsigned reader) {
    return PipeDir() + "/" + PipePrefix + NodeDigits(writer) + NodeDigits(reader);
}

void RemoveStaleChatPipes() {
    std::error_code ec;
    const std::string ownEnd = NodeDigits(NodeNumber);
    for (const auto& entry : std::filesystem::directory_iterator(PipeDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == std::string_view(PipePrefix).size() + 6 && name.starts_with(PipePrefix) &&
            name.ends_with(ownEnd) && plat::IsChatPipe(entry.path().string()))
            plat::RemoveChatPipe(entry.path().string());
    }
}

bool NodeChat(unsigned own, unsigned other) {
    Trace("ZChat.NodeChat");
    ChatPipes pipes(own, other);
    if (!pipes.Make()) {
        WriteLog("!Cannot make the chat pipe " + ChatPipeName(other, own));
        ComPrintln(SystemText(348));
        return false;
    }
    if (!WaitForOtherSide(pipes, own, other)) {
        if (ComCarrier()) ComPrintln(SystemText(348));
        return false;
    }
    const int lines = CurrentUserRecord()->ScreenLines >= ShortestScreen ? CurrentUserRecord()->ScreenLines : 24;
    ChatScreen screen(lines, DrawScreen(lines, own, other));
    std::uint32_t lastMessages = MsClock();
    // A caller who types nothing does not hold the node for ever: the inactivity and
    // time-left rules of every prompt apply to this caller's own keys.
    ResetActivityTime();
    bool warned = false;
    std::uint32_t lastLook = MsClock();
    for (bool going = true; going;) {
        std::uint8_t b = 0;
        while (going && pipes.ReadByte(b)) {
            if (b == Esc) going = false;
            else screen.Other(b);
        }
        if (!going) break;
        if (MsSince(lastMessages) >= PollPause()) {
            lastMessages = MsClock();
            NodeMsg msg{};
            while (GetNMsg(msg))
                if (std::string line = StatusLineOf(msg); !line.empty()) screen.Status(line);
        }
        std::uint8_t key = 0;
        bool extended = false;
        while (going && ComGetKey(key, extended)) {
            ResetActivityTime();
            if (const std::uint8_t sent = ChatKey(key, extended); sent != 0) {
                if (!pipes.SendByte(sent) || sent == Esc) going = false;
                else screen.Own(sent);
                LineCount = 0;
            }
        }
        if (!going || !ComCarrier()) break;
        if (MsSince(lastLook) >= WatchInterval()) {
            lastLook = MsClock();
            if (CallWatchEnds(warned)) {
                (void)pipes.SendByte(Esc);  // the other side's chat ends too
                break;
            }
        }
        if (plat::ConsoleKeyReady()) continue;
        if (plat::WaitChatPipe(pipes.InFd(), {CallerInputFd(), plat::ConsoleInputFd()}, PollPause()) ==
            plat::PipeWait::Closed) {
            // The other node has gone without ESC: what it sent last is still shown.
            while (pipes.ReadByte(b))
                if (b != Esc) screen.Other(b);
            break;
        }
    }
    ComGotoXY(1, static_cast<std::uint8_t>(lines));
    return true;
}

}  // namespace node
