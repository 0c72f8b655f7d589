/*
 * Carries out the read menu's kill, restore, change and move commands on a message of the current
 * area. Each command takes the number from the command line or the current message, finds the
 * message with FindReadableMsg and checks the caller's rights before doing anything. Kill and
 * restore flip the alive bit and write the header back in place. Change and move copy the message
 * into the message buffer and store it again as a new message through the editor or SaveMessage.
 * All four return at once when Buffers.MessageMemory is null.
 */
#include "node/messages/message_changes.h"

#include "common/text_case.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/messages/editor_choice.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_save.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/prompts.h"

namespace node {

namespace {

// This is the longest answer accepted at the number prompt and at the area-name prompt.
constexpr std::uint8_t NumberInputMax = 80;

::MsgHeader& Current() { return *Buffers.MessageMemory; }

// The caller wrote hdr here, as a local user.
bool OwnMessage(const ::MsgHeader& hdr) {
    // FromUser names a network user when the local flag is clear, so the record number alone could
    // match someone else.
    return hdr.FromUser == CurrentUserRecNo && (hdr.AddrFlags & MSGADDR_FROM_LOCAL) != 0;
}

bool Alive(const ::MsgHeader& hdr) { return (hdr.MsgStatus & MSGSTAT_ALIVE) != 0; }

// The number a change or move works on: the next word, else the current message.
std::int32_t NumberOrCurrent() {
    if (!TakeWord().empty()) return StrToInt(CurrentWord);
    return Current().MsgNo;
}

}  // namespace

void KillMsg() {
    Trace("ZGlobal.KillMsg");
    if (!Buffers.MessageMemory) return;
    // Only a message that is killed becomes current: a refusal, a "no" or a number
    // that names nothing the caller may read leaves the current message alone.
    const std::int32_t msgNo = Trim(CommandLine).empty() ? Current().MsgNo : StrToInt(TakeWord());
    ::MsgHeader h{};
    // If the number is unknown or not readable, the command ends without printing anything.
    if (!FindReadableMsg(msgNo, h)) return;
    if (!HaveRight(6) && !OwnMessage(h)) {
        ComPrintln(SystemText(150));
        return;
    }
    const std::string choices = SystemText(40);
    // The first character of text 40 is the default key, and YesNo judges the answer.
    const char answer = ComReadKey(InsertIdx(SystemText(161), IntToStr(h.MsgNo), "&&"), FirstChar(choices), choices, 0);
    // The carrier is tested first, so a caller who drops at the question kills nothing.
    if (!CallGoesOn() || !YesNo(std::string(1, answer))) return;
    // Only the alive bit is cleared. The header stays in its record, which is what lets UnkillMsg
    // set the bit again.
    h.MsgStatus = static_cast<std::uint8_t>(h.MsgStatus & ~MSGSTAT_ALIVE);
    Lib.FIOUPDATEMSGHEADER(&h, &CurrentArea.Area);
    MakeCurrentMsg(h);
    ComPrintln(SystemText(160));
    WriteLog("Msg# " + IntToStr(h.MsgNo) + ", killed");
}

void UnkillMsg() {
    Trace("ZGlobal.UnkillMsg");
    if (!Buffers.MessageMemory) return;
    if (Trim(CommandLine).empty()) {
        // The answer replaces the command line, so TakeWord below reads the number from it.
        CommandLine = ComReadLine(SystemText(162), "", NumberInputMax, 0, SharedInput);
        if (!CallGoesOn()) return;  // a caller gone answered nothing
    }
    // The number typed selects the message to restore; no number, the current one.
    const std::string word = TakeWord();
    const std::int32_t msgNo = word.empty() ? Current().MsgNo : StrToInt(word);
    ::MsgHeader h{};
    if (!FindReadableMsg(msgNo, h)) return;
    if (!HaveRight(6) && !OwnMessage(h)) {
        ComPrintln(SystemText(150));
        return;
    }
    // Restoring does not check that the message was killed. On a living message, this only
    // rewrites the same header.
    h.MsgStatus = static_cast<std::uint8_t>(h.MsgStatus | MSGSTAT_ALIVE);
    Lib.FIOUPDATEMSGHEADER(&h, &CurrentArea.Area);
    MakeCurrentMsg(h);
    ComPrintln(InsertIdx(SystemText(163), IntToStr(h.MsgNo), "&&"));
    WriteLog("Msg# " + IntToStr(h.MsgNo) + ", unkilled");
}

void EditMsg() {
    if (!Buffers.MessageMemory) return;
    ::MsgHeader h{};
    if (FindReadableMsg(NumberOrCurrent(), h)) {
        // A killed message is refused with the same text as a foreign one.
        if ((HaveRight(6) || OwnMessage(h)) && Alive(h)) {
            LoadHeader(h);
            LoadText(CurrentArea.Area);
            // ModeLoaded makes SaveMessage kill the copy at HeaderRecNo before it stores the
            // changed text.
            MsgBuffer.Mode = ModeLoaded;
            EditMessage(h, CurrentArea.Area);
        } else {
            ComPrintln(SystemText(150));
        }
    }
    // This runs in every case, including after a refusal or an unknown number.
    CurrentFromLastRead();
}

void MoveMsg() {
    if (!Buffers.MessageMemory) return;
    ::MsgHeader h{};
    if (!FindReadableMsg(NumberOrCurrent(), h)) {
        ComPrintln(SystemText(478));
        return;
    }
    if ((!HaveRight(6) && !HaveRight(5)) || !Alive(h)) {
        ComPrintln(SystemText(150));
        return;
    }
    const std::string target =
        luma::UpCase(ComReadLine(SystemText(166), "", NumberInputMax, HelpNo(165), SharedInput));
    if (!CallGoesOn()) return;
    const std::string yes = SystemText(40);
    ::AreaCfg area{};
    // Matching areas are offered in configuration order. The first one answered yes gets the
    // message, and a no moves on to the next match.
    for (LumaLong k = 0; Lib.FIOREADAREACFG(&area, k); ++k) {
        if (!WildMatch(luma::UpCase(area.Name.view()), target + "*")) continue;
        const char answer = ComReadKey(InsertIdx(SystemText(167), area.Name.view(), "&&"), SystemTextChar(41, 1),
                                       yes, HelpNo(167));
        if (!CallGoesOn()) return;
        if (UpCase(answer) != UpCase(FirstChar(yes))) continue;
        // Killed where it stood, then written anew into the target area.
        LoadHeader(h);
        LoadText(CurrentArea.Area);
        h.MsgStatus = static_cast<std::uint8_t>(h.MsgStatus & ~MSGSTAT_ALIVE);
        Lib.FIOUPDATEMSGHEADER(&h, &CurrentArea.Area);
        ::MsgHeader& moved = MsgBuffer.Header;
        // The reply links refer to numbers of the old area, so they are cleared along with the
        // number.
        moved.MsgNo = moved.ReplyTo = moved.FirstReply = moved.ReplyStamp = moved.NextReply = 0;
        // ModeNew rather than ModeLoaded, because the original has already been killed above.
        // SaveMessage then logs no change.
        MsgBuffer.Mode = ModeNew;
        SaveMessage(area);
        CurrentFromLastRead();
        return;
    }
}

}  // namespace node
