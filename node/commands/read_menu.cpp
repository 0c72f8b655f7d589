// The read menu: moving through the current area's messages (next, previous, by
// steps, by number, along the reply links, the marked ones) and the message commands.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "node/commands/area_commands.h"
#include "node/commands/menu_commands.h"
#include "node/commands/message_commands.h"
#include "node/commands/message_search.h"
#include "node/commands/show_areas.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "node/global/command_input.h"
#include "node/global/graphics_switches.h"
#include "node/global/header_lines.h"
#include "node/global/message_marks.h"
#include "node/global/system_texts.h"
#include "node/global/user_fields.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_changes.h"
#include "node/messages/message_display.h"
#include "node/scripts/run_script.h"
#include "node/support/number_routines.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

::MsgHeader& Current() { return *Buffers.MessageMemory; }

// The next visible message after hdr's number; hdr is kept when there is none.
bool FindNext(::MsgHeader& hdr) {
    ::MsgHeader h = hdr;
    // Retries as long as NextVisibleMsg moves h on. It stops only when a call leaves MsgNo
    // unchanged, and then hdr still holds the starting message.
    for (;;) {
        const std::int32_t before = h.MsgNo;
        if (NextVisibleMsg(h)) {
            hdr = h;
            return true;
        }
        if (h.MsgNo == before) return false;  // no further message at all
    }
}

void Next() {
    ::MsgHeader h = Current();
    if (FindNext(h)) ShowMsg(h);
    else ComPrintln(SystemText(742));
}

void Previous(std::int32_t steps) {
    ::MsgHeader h = Current();
    // When stepping back fails, CurrentHdrRecNo is restored, so a failed "-n" leaves the position
    // where it was.
    const std::int32_t keptRec = CurrentHdrRecNo;
    for (std::int32_t i = 0; i < steps; ++i) {
        if (!PrevVisibleMsg(h)) {
            CurrentHdrRecNo = keptRec;
            ComPrintln(SystemText(743));
            return;
        }
        // Each step moves the header record number along with h.
        CurrentHdrRecNo = h.RecNo;
    }
    ShowMsg(h);
}

// "+n": n - 1 messages on from the current number, then the next one.
void SkipForward(std::int32_t n) {
    ::MsgHeader h = Current();
    // For example, with message 100 current, "+5" starts from 104 and shows the first visible
    // message after it, 105 if that one can be seen. The 64-bit sum and the cap keep n near
    // INT32_MAX from overflowing.
    const std::int64_t from = std::int64_t{h.MsgNo} + n - 1;  // a huge n stays in range
    h.MsgNo = static_cast<std::int32_t>(std::min<std::int64_t>(from, INT32_MAX));
    if (FindNext(h)) ShowMsg(h);
    else ComPrintln(SystemText(742));
}

void FollowLink(std::int32_t msgNo) {
    ::MsgHeader h{};
    // An unreadable target, such as a link that is not set, shows nothing.
    if (FindReadableMsg(msgNo, h)) ShowMsg(h);
}

bool Digit1to9(char c) { return c >= '1' && c <= '9'; }

// A step word: "+" or "-" alone, or followed by a count.
bool StepCommand(const std::string& word) {
    if (word.empty() || (word[0] != '+' && word[0] != '-')) return false;
    const std::string rest = word.substr(1);
    // Any character after the sign that is not a digit means the word is not a step, and the next
    // command checks get it.
    for (char c : rest)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // A count of 0 counts as 1, so "+0" acts like "+". "-3" goes three visible messages back.
    const std::int32_t n = rest.empty() ? 1 : std::max<std::int32_t>(StrToInt(rest), 1);
    if (word[0] == '+') {
        if (n == 1) Next();
        else SkipForward(n);
    } else {
        Previous(n);
    }
    return true;
}

}  // namespace

void ShowMsg(const ::MsgHeader& hdr) {
    // A message the caller may not read is neither shown nor made current.
    if (!MayReadMsg(hdr)) return;
    MakeCurrentMsg(hdr);
    LoadHeader(hdr);
    ShowBufferedMsg();
    // Copied back after display so that the current header carries any change display made to the
    // buffer.
    Current() = MsgBuffer.Header;  // the received mark it may have set
}

bool ShowNextMarked() {
    // NextMark returns 0 when no marks are left, and each mark is used up as it is taken.
    for (std::int32_t msgNo = NextMark(); msgNo != 0; msgNo = NextMark()) {
        ::MsgHeader h{};
        if (!FindReadableMsg(msgNo, h)) continue;  // killed or gone since it was marked
        ShowMsg(h);
        return true;
    }
    return false;
}

void ReadNextMarked() {
    if (!ShowNextMarked()) EndOfMarked();
}

void EndOfMarked() {
    ComPrintln(SystemText(185));
    // When another area with new messages exists, the area-select script for the caller's language
    // is run. Otherwise text 186 reports that none is left.
    if (NextNewArea()) {
        RunScript("A!SELECT." + std::string(1, UserLanguage()));
    } else {
        ComPrintln(SystemText(186));
    }
}

bool ReadMenuCommand(const std::string& word) {
    if (StepCommand(word)) return true;
    if (word == ".") {
        ::MsgHeader h{};
        // Redisplays the current message. When there is no current message or it cannot be read,
        // text 744 is shown.
        if (Current().MsgNo > 0 && FindReadableMsg(Current().MsgNo, h)) ShowMsg(h);
        else ComPrintln(SystemText(744));
        return true;
    }
    if (word == "<") FollowLink(Current().ReplyTo);
    else if (word == ">") FollowLink(Current().FirstReply);
    else if (word == "=") FollowLink(Current().NextReply);
    // The three link words count as handled even when the link shows nothing.
    if (word == "<" || word == ">" || word == "=") return true;
    // A word starting with 1 to 9 is a message number.
    if (Digit1to9(word[0])) {
        ReadOneMsg(word);
        return true;
    }
    if (Is(word, 971)) KillMsg();
    else if (Is(word, 972)) UnkillMsg();
    else if (Is(word, 927)) EditMsg();
    else if (Is(word, 943)) MoveMsg();
    else if (Is(word, 980)) {
        ShowAreas(false);
        ComPrintLF();
    } else if (Is(word, 904)) {
        EnterMsg();
    } else if (Is(word, 911)) {
        ReplyMsg();
    } else if (Is(word, 925)) {
        DumpMessages();
    } else if (Is(word, 961)) {
        MarkMessages();
    } else if (Is(word, 988)) {
        ViewArea();
    } else if (Is(word, 928)) {
        SearchMessages();
    } else if (Is(word, 981)) {
        ResignFromArea();
    } else {
        return false;
    }
    return true;
}

}  // namespace node
