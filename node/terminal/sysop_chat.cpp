#include "node/terminal/sysop_chat.h"

#include <fstream>

#include "node/control/node_state.h"
#include "node/support/date_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/terminal_state.h"
#include "platform/append_file.h"

namespace node {

std::uint8_t ChatState = 0;
std::string ChatLine;
bool ChatColourSide = false;

namespace {

constexpr std::size_t WrapAt = 75;  // a line this long is wrapped
constexpr std::size_t MaxChatLine = 255;

// The board's chat log, shared by every node: each line is one write at its end, so
// lines of two nodes chatting at once interleave whole.
class ChatLog {
public:
    ChatLog() : name_(SystemPaths.MainDir.str() + "/CHAT.LOG") {
        std::ofstream create(name_, std::ios::app | std::ios::binary);
        ok_ = create.good();
        if (!ok_) TermLog("Cannot open the chat log " + name_);
    }
    void Line(std::string_view text) {
        if (!ok_) return;
        int error = 0;
        std::string line(text);
        line += "\r\n";
        if (plat::AppendToFile(name_, line, error) != plat::AppendStatus::Written) {
            TermLog("Cannot write the chat log " + name_);
            ok_ = false;
        }
    }

private:
    std::string name_;
    bool ok_ = false;
};

// The side that typed the key gets its colour when the other side typed last.
void ColourOfSide() {
    if (ComFlagSet(KeyLocal) && !ChatColourSide) {
        ComPrint("\x1B[36m");
        ChatColourSide = true;
    } else if (ComFlagSet(KeyRemote) && ChatColourSide) {
        ComPrint("\x1B[33m");
        ChatColourSide = false;
    }
}

// F1 and F2: one of the sysop's prepared lines, set apart in the log.
void PreparedText(ChatLog& log, const std::string& text) {
    log.Line(ChatLine);
    ComPrintLF();
    log.Line("");
    ComPrint(text);
    log.Line(text);
    ComPrintLF();
    log.Line("");
    ChatLine.clear();
}

// The line has just become too long: its last word goes on to the next line.
void Wrap(ChatLog& log) {
    std::size_t space = 0;  // 1-based position of the last space among the first 74
    for (std::size_t i = WrapAt - 1; i >= 1; --i) {
        if (ChatLine[i - 1] == ' ') {
            space = i;
            break;
        }
    }
    if (space == 0) {
        log.Line(ChatLine);
        ChatLine.clear();
        LineCount = 1;
        ComPrintLF();
        return;
    }
    const std::size_t carried = ChatLine.size() - space;
    ComPrint(std::string(carried, '\b') + std::string(carried, ' '));
    ComPrintLF();
    log.Line(std::string_view(ChatLine).substr(0, space));
    ChatLine.erase(0, space);
    ComPrint(ChatLine);
    LineCount = 1;
}

void ChatKey(ChatLog& log, std::uint8_t key, bool extended) {
    if (extended) {
        if (key == KeyF1) PreparedText(log, TermSystemText(695));
        else if (key == KeyF2) PreparedText(log, TermSystemText(696));
        // The caller's Delete key rubs out like Backspace.
        else if (key == KeyDel && ComFlagSet(KeyRemote)) ChatKey(log, 8, false);
        return;
    }
    if (key == 8 || key == 127) {
        ComPrint("\b \b");
        if (!ChatLine.empty()) ChatLine.pop_back();
    } else if (key == '\r') {
        ComPrintLF();
        log.Line(ChatLine);
        ChatLine.clear();
        LineCount = 1;
    } else if (key >= 32) {
        ComPrint(std::string(1, static_cast<char>(key)));
        if (ChatLine.size() < MaxChatLine) ChatLine += static_cast<char>(key);
        if (ChatLine.size() >= WrapAt) Wrap(log);
    }
}

}  // namespace

void TakeUpChat() {
    TermTrace("ZChat.TakeUpChat");
    ComPrintLF();
    ConWriteln(TermSystemText(699));
    ComPrintln(TermSystemText(693));
    ComPrint("\x1B[36;1m");
    ChatLog log;

    while (ChatState != 0) {
        // The caller is gone: nothing more is shown, and the next Alt-C starts a new
        // chat.  Looked at before every key too, as a modem back in command mode
        // answers what was echoed to it, and its answers would keep the chat busy.
        if (!ComCarrier()) {
            ChatState = 0;
            return;
        }
        std::uint8_t key = 0;
        bool extended = false;
        if (!TermGetKey(key, extended)) {
            WaitForKeys(PollPause());
            continue;
        }
        ColourOfSide();
        ChatKey(log, key, extended);
    }
    ComPrintLF();
    ComPrintln(TermSystemText(694));
    ResetActivityTime();
}

}  // namespace node
