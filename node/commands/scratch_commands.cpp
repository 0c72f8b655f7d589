// The scratch pad commands: dumping messages into it and sending it to the caller,
// packed with the caller's archiver.
#include "common/user_records.h"
#include "node/commands/menu_commands.h"
#include "node/commands/message_commands.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/fileareas/archivers.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/fileareas/upload.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "node/files/last_read.h"
#include "node/files/scratch_pad.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/header_lines.h"
#include "node/global/message_marks.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_display.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"

#include <set>

namespace node {

namespace {

// Puts value in place of "&&" in text number text.
std::string Amp(int text, const std::string& value) { return InsertIdx(SystemText(text), value, "&&"); }

// The message in the buffer, as the current-message dump writes it.
void DumpBuffered() {
    // The header line goes to the pad without colour codes, then the message body.
    ScratchLine(StripAnsi(HeaderLine(1, MsgBuffer.Header), 1024));
    WriteBufferedMsgToScratch();
}

// The marked (unread) messages of the current area; the number dumped.
std::int32_t DumpUnread() {
    MarkProgress progress(TextNo(621));
    // Stops early when carrier is lost. Marks whose message cannot be read are skipped without
    // being counted.
    for (std::int32_t n = NextMark(); n != 0 && ComCarrier(); n = NextMark()) {
        ::MsgHeader h{};
        if (!FindReadableMsg(n, h)) continue;
        LoadHeader(h);
        DumpBuffered();
        progress.Add(h);
    }
    progress.Finish();
    return progress.Count();
}

void DumpNewAreas() {
    std::int32_t total = 0;
    std::set<std::int32_t> done;  // an area whose new messages cannot be read is not tried again
    while (ComCarrier() && NextNewArea()) {
        // NextNewArea makes the next area with new messages current. If the same area comes back,
        // its messages could not be dumped, and the loop stops instead of repeating it.
        if (!done.insert(CurrentArea.Area.RecNo).second) break;
        if (DebugMode) ConWriteln(CurrentArea.Area.Name.str());
        total += DumpUnread();
        // Saves the area's read state after each dump, before NextNewArea moves on.
        SaveAreaReg();
    }
    ComPrintLF();
    if (total > 0) {
        ComPrintln(Amp(623, IntToStr(total)));
    } else {
        ComPrintln(SystemText(622));
    }
}

void ListAreaTypes() {
    ScratchLine("List: Area type-listing");
    ScratchLine("");
    ::AreaCfg area{};
    // Every area record is read in turn, and areas the caller may not enter are left out.
    for (LumaLong rec = 0; Lib.FIOREADAREACFG(&area, rec); ++rec) {
        ::UsrAreaReg reg{};
        Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
        if (!Lib.USRHAVEACCESS(0, &area, &reg, CurrentUserRecord())) continue;
        const std::uint8_t f = area.AreaFlags;
        std::string line = PadRight(area.Name.view(), 30);
        line += (reg.RegFlags & REGFLAG_MEMBER) ? "     (member): " : " (non-member): ";
        line += ((f & AREAFLAG_PRIVATE) && (f & AREAFLAG_PUBLIC)) ? "Public/Private"
                : (f & AREAFLAG_PRIVATE)                         ? "Private"
                                                                 : "Public";
        if (f & AREAFLAG_TARNNET) line += ", TarnNet";
        // An area whose file code, or door code, equals its area code is listed with Files, or
        // Doors.
        if (area.FileCode.view() == area.AreaCode.view()) line += ", Files";
        if (area.DoorCode.view() == area.AreaCode.view()) line += ", Doors";
        ScratchLine(line);
    }
    ScratchLine("");
}

}  // namespace

void DumpMessages() {
    Trace("Main.Dump");
    std::string kind = TakeWord();
    if (kind.empty()) {
        GetCom(SystemText(620), HelpNo(620));
        kind = TakeWord();
    }
    if (kind.empty() || !ComCarrier()) return;
    // The caller's last-read state is saved once before the first dump. TransferScratch clears the
    // flag after a successful download, so the next dump saves it again.
    if (!LastReadSaved) {
        SaveLastRead();
        LastReadSaved = true;
    }
    // A new-areas dump moves the current area. The area is remembered here and reselected at the
    // end, and its registration reloaded.
    const std::int32_t cameFrom = CurrentArea.Area.RecNo;
    if (Is(kind, 940)) {
        ::MsgHeader h{};
        if (ReadMsgWithAccess(Buffers.MessageMemory->MsgNo, h)) DumpBuffered();
        else ComPrintln(SystemText(744));
    } else if (Is(kind, 941)) {
        if (DumpUnread() == 0) ComPrintln(SystemText(622));
    } else if (Is(kind, 942)) {
        DumpNewAreas();
    } else if (Is(kind, 974)) {
        ListAreaTypes();
    } else {
        ComPrintln(SystemText(130));
    }
    // Closed after every dump, including an unknown kind.
    CloseScratch();
    if (CurrentArea.Area.RecNo != cameFrom && SelectAreaNo(cameFrom)) LoadAreaReg();
}

void TransferScratch() {
    Trace("Main.Transfer");
    // The pad is closed before its size is checked. An empty or missing pad gives text 591, and
    // nothing is sent.
    CloseScratch();
    const std::string pad = ScratchFile();
    if (!FileExists(pad) || FileLength(pad) <= 0) {
        ComPrintln(SystemText(591));
        return;
    }
    std::string file = pad;
    const ArchiverCall call = ArchiverFor(CurrentUserRecord()->ArcFormat);
    if (!call.Extension.empty()) {
        ComPrintln(SystemText(590));
        // Packed in the node's own directory, so that callers on two nodes never share
        // an archive; the caller receives it under the scratch pad's name.
        const std::string dir = TransferDir();
        EnsureDir(dir);
        // What the transfer brings back lands here too: nothing else may be in it.
        EmptyTransferDir();
        const std::string base = MainCfg.ScratchPath.str();
        const std::size_t slash = base.find_last_of('/');
        // For example, a ScratchPath of "/data/PAD" gives dir + "/PAD" followed by the archiver's
        // extension.
        const std::string archive = dir + "/" + (slash == std::string::npos ? base : base.substr(slash + 1)) + call.Extension;
        const bool packed = PackFile(call, archive, pad, dir + "/ARCHIVER.OUT");
        // The archiver's output file is removed whether or not packing worked. A failure leaves
        // the pad as it is, and nothing is sent.
        DeleteFile(dir + "/ARCHIVER.OUT");
        if (!packed) {
            ComPrintln(SystemText(592));
            WriteLog("!Scratch pad not packed: " + call.Program);
            return;
        }
        file = archive;
    }
    SelectProtocol();
    // The protocol type chooses between the two announcement texts.
    const bool second = (CurrentProtocol.Type & PROTO_SECOND_ANNOUNCEMENT) != 0;
    ComPrintln(Amp(second ? 661 : 660, CurrentProtocol.Name.str()));
    // When the transfer fails, the archive, the pad and the saved last-read flag are all kept.
    if (!SendFiles(file)) return;
    WriteLog("Downloaded scratchpad!");
    if (file != pad) DeleteFile(file);
    // The pad is emptied only after a successful download, and a packed copy is deleted first.
    CreateEmpty(pad);
    LastReadSaved = false;
    // A protocol that carries files both ways may have brought the caller's uploads.
    if ((CurrentProtocol.Type & PROTO_BIDIRECTIONAL) != 0 && ComCarrier()) {
        ProcessReceivedFiles();
        EmptyTransferDir();
    }
}

}  // namespace node
