/*
 * Carries out the read menu's enter, reply and read-one commands, taking receiver, subject and
 * message number from the caller's command line and prompting for what is missing. Enter and reply
 * both build a fresh MsgHeader, set the node status to writing, and settle public or private from
 * the current area's flags. They hand the header to the editor through WriteIt and set the status
 * back to the menus on every way out after that point. The receiver passes through
 * ResolveReceiver, which tries the word of all and a local user, then either a name search or,
 * with '@', a network address.
 */
#include "node/commands/message_commands.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "common/text_case.h"
#include "common/user_records.h"
#include "node/commands/menu_commands.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/node_status.h"
#include "node/files/user_access.h"
#include "node/global/command_input.h"
#include "node/global/header_lines.h"
#include "node/global/message_numbers.h"
#include "node/global/name_search.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/messages/editor_choice.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_display.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

// Subjects and receiver names are cut to these lengths before they go into a header or user
// record.
constexpr std::size_t SubjectMax = 60;
constexpr std::size_t NameMax = 30;

::MsgHeader& Current() { return *Buffers.MessageMemory; }

// Puts value in place of "&&" in system text number text.
std::string Amp(int text, const std::string& value) { return InsertIdx(SystemText(text), value, "&&"); }

// Names match after trimming and upper-casing, so " smith" and "SMITH" are the same.
bool SameName(std::string_view a, std::string_view b) { return luma::UpCase(Trim(a)) == luma::UpCase(Trim(b)); }

// The next word when it starts with a digit; the command line keeps anything else.
std::string NumberWord() {
    // Peeks on a copy of the command line, so a word that is no number stays there for the next
    // reader; only a leading digit makes TakeWord consume it.
    std::string rest = CommandLine;
    const std::string word = NextParam(rest);
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0]))) return {};
    return TakeWord();
}

// "a.b.c" into the packed address; false when it is no address.
bool ParseAddress(std::string_view text, std::uint8_t packed[4]) {
    // Walks the text once, each dot closing a part of one to six digits. Example: "2.10.300" gives
    // parts 2, 10, 300 and packs as 2, 10, 44, 1, the third part low byte first.
    long parts[3] = {0, 0, 0};
    int n = 0;
    std::size_t digits = 0;
    for (char c : text) {
        if (c == '.') {
            // An empty part or a third dot fails at once.
            if (digits == 0 || ++n > 2) return false;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 6) {
            parts[n] = parts[n] * 10 + (c - '0');
            ++digits;
        } else {
            return false;
        }
    }
    // Exactly three parts, the first two up to 255 and the last up to 65535.
    if (n != 2 || digits == 0 || parts[0] > 255 || parts[1] > 255 || parts[2] > 65535) return false;
    packed[0] = static_cast<std::uint8_t>(parts[0]);
    packed[1] = static_cast<std::uint8_t>(parts[1]);
    packed[2] = static_cast<std::uint8_t>(parts[2] & 0xFF);
    packed[3] = static_cast<std::uint8_t>(parts[2] >> 8);
    return true;
}

enum class Receiver { Found, AskAgain, End };

// The network user name@address: found or added.
Receiver NetReceiver(const std::string& name, const std::uint8_t address[4], ::MsgHeader& h) {
    ::NetUsr user{};
    user.Name = std::string_view(name).substr(0, NameMax);
    std::copy(address, address + 4, user.NetAddress);
    std::int32_t recNo = -1;
    ::NetUsr found = user;
    // A stored network user whose address differs from the one typed counts as not found, and a
    // new record is added for this address.
    if (!FindNetUser(found, recNo) || !std::equal(address, address + 4, found.NetAddress)) {
        recNo = -1;
        AddNetUser(user, recNo);
    }
    // recNo stays negative when adding failed too; the entry then ends with text 703.
    if (recNo < 0) {
        ComPrintln(SystemText(703));
        return Receiver::End;
    }
    // The header points at the network user's record, and only the from side is marked local.
    h.ToUser = recNo;
    h.AddrFlags = MSGADDR_FROM_LOCAL;
    return Receiver::Found;
}

Receiver ResolveReceiver(std::string name, bool allowAll, ::MsgHeader& h) {
    // Only the exact word Sysop, with or without one trailing blank, becomes the configured sysop
    // name.
    if (name == "Sysop " || name == "Sysop") name = MainCfg.SysOpName.str();
    name = Trim(name);
    for (;;) {
        // A name equal to the configured NetReqUser is replaced by a one-character name of byte
        // 0xE0 before the lookups.
        if (!MainCfg.NetReqUser.empty() && SameName(name, MainCfg.NetReqUser.view())) name.assign(1, static_cast<char>(0xE0));
        if (allowAll && SameName(name, SystemText(735))) {
            h.ToUser = MSG_TO_ALL;
            return Receiver::Found;
        }
        ::LocalUsr user{};
        user.Name = std::string_view(name).substr(0, NameMax);
        std::int32_t recNo = -1;
        if (FindLocalUser(user, recNo)) {
            h.ToUser = recNo;
            return Receiver::Found;
        }
        const std::size_t at = name.find('@');
        // Without '@' a failed lookup goes to the name search: a true result asks the caller
        // again, a false one ends the entry.
        if (at == std::string::npos) return NameSearch(name) ? Receiver::AskAgain : Receiver::End;
        std::uint8_t address[4] = {};
        if (!ParseAddress(Trim(name.substr(at + 1)), address)) {
            ComPrintln(SystemText(703));
            return Receiver::End;
        }
        const std::string local = Trim(name.substr(0, at));
        // An address other than this board's own makes a network receiver; the board's own address
        // is dropped and the loop tries the part before '@' as a local name.
        if (!std::equal(address, address + 4, MainCfg.OwnAddress)) return NetReceiver(local, address, h);
        name = local;
    }
}

// Public (3) or private (5) by the answer to text 711; defaultKey is its default.
std::uint8_t AskPrivacy(char defaultKey) {
    const char answer = ComReadKey(SystemText(711), defaultKey, SystemText(41), HelpNo(711));
    // Only the second character of text 41 counts as public; any other answer gives private.
    return answer == SystemTextChar(41, 1) ? (MSGSTAT_PUBLIC | MSGSTAT_ALIVE) : (MSGSTAT_PRIVATE | MSGSTAT_ALIVE);
}

// The receiver's name: the next two words of the command line; the word for all
// stands alone, so that the subject may follow it on the same line.
std::string ReceiverWords(bool allowAll) {
    std::string name = TakeWord();
    // A second word is taken only when the command line still holds one and the first word is not
    // the word of all (text 735).
    if (name.empty() || Trim(CommandLine).empty() || (allowAll && SameName(name, SystemText(735)))) return name;
    return name + " " + TakeWord();
}

void WriteIt(const ::MsgHeader& h) {
    EditMessage(h, CurrentArea.Area);
    // Words left on the command line are dropped once the editor is done.
    ClearCommandLine();
    CurrentFromLastRead();  // after a command wrote a message: the caller's last read
}

}  // namespace

void EnterMsg() {
    Trace("Main.Enter");
    if (!HaveRight(1)) {
        ComPrintln(SystemText(705));
        return;
    }
    MsgBuffer.Mode = ModeNew;
    WriteStat(StatusWriting);
    ::MsgHeader h{};
    h.FromUser = CurrentUserRecNo;
    h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
    h.RecNo = -1;
    const std::uint8_t flags = CurrentArea.Area.AreaFlags;
    const bool allowAll = (flags & AREAFLAG_PUBLIC) != 0;
    // Receiver words may come with the command; the loop prompts only when none came or the last
    // try asked again.
    std::string name = ReceiverWords(allowAll);
    for (;;) {
        if (name.empty()) {
            GetCom(SystemText(allowAll ? 700 : 701), HelpNo(allowAll ? 700 : 701));
            name = ReceiverWords(allowAll);
            ClearCommandLine();
        }
        name = luma::NiceCase(name);
        // In areas open to all, an empty answer stands for the word of all, so only an area
        // without that flag ends on an empty receiver.
        if (name.empty() && allowAll) name = SystemText(735);
        if (name.empty() || !CallGoesOn()) {
            WriteStat(StatusInMenus);
            return;
        }
        const Receiver r = ResolveReceiver(name, allowAll, h);
        if (r == Receiver::Found) break;
        if (r == Receiver::End) {
            WriteStat(StatusInMenus);
            return;
        }
        // AskAgain clears the name so that the next round prompts.
        name.clear();
    }
    // The next command-line word serves as subject, else it is asked for with up to SubjectMax
    // characters; a blank subject ends without writing.
    std::string subject = TakeWord();
    if (subject.empty()) subject = ComReadLine(SystemText(702), "", SubjectMax, HelpNo(702), SharedInput);
    if (Trim(subject).empty() || !CallGoesOn()) {
        WriteStat(StatusInMenus);
        return;
    }
    h.Subject = std::string_view(subject).substr(0, SubjectMax);
    const bool priv = (flags & AREAFLAG_PRIVATE) != 0;
    // Private-only areas make the message private, areas without the private flag make it public,
    // and areas with both flags make it public when it is to all and ask otherwise, defaulting to
    // public.
    if (!priv || !allowAll) h.MsgStatus = priv ? (MSGSTAT_PRIVATE | MSGSTAT_ALIVE) : (MSGSTAT_PUBLIC | MSGSTAT_ALIVE);
    else if (h.ToUser == MSG_TO_ALL) h.MsgStatus = MSGSTAT_PUBLIC | MSGSTAT_ALIVE;
    else h.MsgStatus = AskPrivacy(SystemTextChar(41, 1));
    if (CallGoesOn()) WriteIt(h);
    WriteStat(StatusInMenus);
}

void ReplyMsg() {
    Trace("Main.Reply");
    MsgBuffer.Mode = ModeReply;
    if (!HaveRight(1)) {
        ComPrintln(SystemText(705));
        return;
    }
    // A number typed after the command picks the message to answer; without one the current
    // message is read again, and both ways find only a message the caller may read.
    const std::string number = NumberWord();
    ::MsgHeader to{};
    if (!number.empty()) {
        if (!FindReadableMsg(StrToInt(number), to)) {
            ComPrintln(SystemText(746));
            return;
        }
        MakeCurrentMsg(to);
    } else if (!FindReadableMsg(Current().MsgNo, to)) {
        // The current message as it stands now, and only when the caller may read it.
        ComPrintln(SystemText(745));
        return;
    }
    // Killed messages cannot be answered.
    if ((to.MsgStatus & MSGSTAT_ALIVE) == 0) {
        ComPrintln(SystemText(745));
        return;
    }
    WriteStat(StatusWriting);
    ::MsgHeader h{};
    h.ToUser = to.FromUser;
    h.FromUser = CurrentUserRecNo;
    // A reply to a locally written message goes to a local user; otherwise only the sender side is
    // marked local.
    h.AddrFlags = (to.AddrFlags & MSGADDR_FROM_LOCAL) ? (MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL) : MSGADDR_FROM_LOCAL;
    h.ReplyTo = to.MsgNo;
    h.ReplyStamp = to.Stamp;
    h.Subject = to.Subject.view();
    // The reply keeps the original's status bits except the received flag.
    h.MsgStatus = static_cast<std::uint8_t>(to.MsgStatus & ~MSGSTAT_RECEIVED);
    h.RecNo = -1;
    const std::uint8_t flags = CurrentArea.Area.AreaFlags;
    // Only areas with both flags ask, and the default follows the original: text 40's character,
    // which gives private, when it was private, else the public one.
    if ((flags & AREAFLAG_PRIVATE) && (flags & AREAFLAG_PUBLIC) && h.ToUser != MSG_TO_ALL) {
        const char def = (to.MsgStatus & MSGSTAT_PRIVATE) ? SystemTextChar(40, 1) : SystemTextChar(41, 1);
        const std::uint8_t low = AskPrivacy(def);
        // The answer replaces the low three status bits and keeps the rest: a status of 0x1B and
        // an answer of 0x05 give 0x18 | 0x05 = 0x1D.
        h.MsgStatus = static_cast<std::uint8_t>((h.MsgStatus & ~0x07) | low);
    }
    if (CallGoesOn()) WriteIt(h);
    WriteStat(StatusInMenus);
}

void ReadOneMsg(const std::string& word) {
    Trace("Main.ReadOneMsg");
    ::MsgHeader h{};
    // The number is the typed word as parsed by StrToInt; when no readable message has it, text
    // 740 names the word as typed.
    if (ReadMsgWithAccess(StrToInt(word), h)) ShowMsg(h);
    else ComPrintln(Amp(740, word));
}

}  // namespace node
