/*
 * Shows, copies and searches the message held in the message buffer, loading its text from the
 * current area the first time it is needed. Showing and copying both walk the text with
 * NextDisplayLine, mark a message addressed to the caller as received and raise the caller's
 * last-read number. Showing also counts the read and switches the quote colours at each quoted
 * run. ReadMsgWithAccess fills the buffer with a header only and leaves the text to whichever of
 * these runs next.
 */
#include "node/messages/message_display.h"

#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "node/files/scratch_pad.h"
#include "node/global/graphics_switches.h"
#include "node/global/header_lines.h"
#include "node/global/system_texts.h"
#include "node/messages/message_buffer.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

constexpr std::uint8_t ActivityRead = 0x02;

void EnsureLoaded() {
    // The text is always read from the current area. LoadText sets Loaded, so later calls do not
    // read it again.
    if (!MsgBuffer.Loaded) LoadText(CurrentArea.Area);
}

// The receiver reads a private or personal message: it is marked received once.
void MarkReceived() {
    ::MsgHeader& h = MsgBuffer.Header;
    // Only a message to a local user is marked, and only once: when the received bit is already
    // set, nothing is written.
    if ((h.AddrFlags & MSGADDR_TO_LOCAL) == 0 || (h.MsgStatus & MSGSTAT_RECEIVED) != 0) return;
    // A caller without a user record (a negative number) never marks a message.
    if (h.ToUser != CurrentUserRecNo || CurrentUserRecNo < 0) return;
    h.MsgStatus = static_cast<std::uint8_t>(h.MsgStatus | MSGSTAT_RECEIVED);
    RewriteBufferedHeader();
    // The cached current message gets the same status whenever it holds the same message number.
    if (Buffers.MessageMemory && Buffers.MessageMemory->MsgNo == h.MsgNo) Buffers.MessageMemory->MsgStatus = h.MsgStatus;
}

void RaiseLastRead() {
    // This only raises the number: reading an older message leaves the last-read number where it
    // was.
    if (MsgBuffer.Header.MsgNo > CurrentArea.Reg.LastRead) CurrentArea.Reg.LastRead = MsgBuffer.Header.MsgNo;
}

bool Going() { return OutputOn && ComCarrier(); }

}  // namespace

void RewriteBufferedHeader() {
    ::MsgHeader h = MsgBuffer.Header;
    // The record used is the one the buffer was loaded from, which can differ from the header's
    // own RecNo. A value of -1 (nothing stored yet) writes nothing.
    h.RecNo = MsgBuffer.HeaderRecNo;
    if (h.RecNo >= 0) Lib.FIOUPDATEMSGHEADER(&h, &CurrentArea.Area);
}

void ShowBufferedMsg() {
    // The caller gets the message in a few large pieces instead of line by line.
    const OutputGathering gathering;
    Activity |= ActivityRead;
    ++CurrentUserRecord()->MsgsRead;  // the caller's count of messages read, kept at logoff
    EnsureLoaded();
    if (CurrentUserRecord()->ClearFlags & SCREEN_MESSAGES) ComClrScr();
    MsgGraph();
    LineCount = 1;
    const ::MsgHeader& h = MsgBuffer.Header;
    for (int line = 2; line <= 6 && Going(); ++line) ComPrintln(HeaderLine(line, h));
    MarkReceived();
    // A killed message shows only its header, yet it still counts as read and raises the last-read
    // number.
    if (h.MsgStatus & MSGSTAT_ALIVE) {
        const auto text = MsgBuffer.Bytes();
        bool quoted = false;
        for (std::size_t pos = 0; pos < text.size() && Going();) {
            const DisplayLine l = NextDisplayLine(text, pos);
            const bool q = IsQuotedLine(text, l);
            // Text 732 opens a run of quoted lines and text 731 closes it. A quoted first line
            // always gets the opening text.
            if (q && (!quoted || pos == 0)) ComPrint(SystemText(732));
            else if (!q && quoted) ComPrint(SystemText(731));
            quoted = q;
            ComPrintln(CallerText(std::string_view(reinterpret_cast<const char*>(text.data()) + l.Start, l.Length)));
            if (l.Next <= pos) break;
            pos = l.Next;
        }
    }
    RaiseLastRead();
    ComPrintLF();
    GlobalGraph();
}

void WriteBufferedMsgToScratch() {
    EnsureLoaded();
    const ::MsgHeader& h = MsgBuffer.Header;
    for (int line = 2; line <= 6; ++line) ScratchLine(StripAnsi(HeaderLine(line, h), 1024));
    MarkReceived();
    if (h.MsgStatus & MSGSTAT_ALIVE) {
        const auto text = MsgBuffer.Bytes();
        // Only a file is written here: whether the caller is still there is asked once
        // per message, by the dump.
        for (std::size_t pos = 0; pos < text.size() && OutputOn;) {
            const DisplayLine l = NextDisplayLine(text, pos);
            ScratchLine(std::string_view(reinterpret_cast<const char*>(text.data()) + l.Start, l.Length));
            if (l.Next <= pos) break;
            pos = l.Next;
        }
        // The empty separator line follows only a living message's text.
        ScratchLine("");
    }
    RaiseLastRead();
}

bool SearchBufferedText(std::string_view wanted) {
    // This returns before loading, so an empty search never reads the text.
    if (wanted.empty()) return true;
    EnsureLoaded();
    const auto text = MsgBuffer.Bytes();
    // A plain scan, restarting after the start of each partial match, so that
    // "ab" is found in "aab".
    for (std::size_t start = 0; start + wanted.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < wanted.size() && UpCase(text[start + i]) == UpCase(static_cast<unsigned char>(wanted[i]))) ++i;
        if (i == wanted.size()) return true;
    }
    return false;
}

bool ReadMsgWithAccess(std::int32_t msgNo, ::MsgHeader& hdr) {
    ::MsgHeader h{};
    if (!FindReadableMsg(msgNo, h)) return false;
    // hdr is written only when the message may be read. The buffer gets the header with Loaded
    // false and no text.
    hdr = h;
    LoadHeader(h);
    return true;
}

}  // namespace node
