/*
 * Runs the offline-mail commands. For QWK, the transfer folder is emptied, the packet files are
 * written into its QWK subfolder and zipped with Info-ZIP, and the archive is sent. The caller's
 * last-read pointers move only when the send succeeds. For REP, the upload is received and found
 * by name in any case, checked and unpacked by UnpackRep, and its .MSG bytes are handed to
 * StoreRepMessages. For QA, the caller's areas are listed and their no-offline flag is toggled.
 * The current area's registration lives in memory in CurrentArea and is written through
 * SaveAreaReg. Other areas are read and written through the library.
 */
#include "node/offline/offline_commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/protocol_records.h"
#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/files/current_area.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/command_words.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/offline/qwk_pack.h"
#include "node/offline/rep_store.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "platform/process.h"

namespace node {

namespace {

constexpr std::uint32_t ZipTimeLimitMs = 120000;

std::string Amp(int text, const std::string& value) { return InsertIdx(SystemText(text), value, "&&"); }

bool IsWordText(const std::string& word, int text) { return MatchCommandWord(word, MakeCommandWord(SystemText(text))); }

// SelectProtocol runs first so that CurrentProtocol holds the chosen protocol. Its flag picks
// between announcement texts 661 and 660.
void AnnounceProtocol() {
    SelectProtocol();
    const bool second = (CurrentProtocol.Type & PROTO_SECOND_ANNOUNCEMENT) != 0;
    ComPrintln(Amp(second ? 661 : 660, CurrentProtocol.Name.str()));
}

// Packs the files of folder work into archive with Info-ZIP, names only.
bool ZipFolder(const std::string& work, const std::string& archive) {
    namespace fs = std::filesystem;
    plat::ProgramRun run;
    // -j stores names without folders and -X leaves out extra file attributes. Only regular files
    // of work are listed, and they are named relative to WorkDir.
    run.Args = {"zip", "-q", "-X", "-j", archive};
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(work, ec))
        if (e.is_regular_file()) run.Args.push_back(e.path().filename().string());
    run.WorkDir = work;
    // The program's output goes to a file beside work, not inside it. That file is deleted
    // whatever the result.
    run.OutputFile = work + ".out";
    run.OutputLimit = 64 * 1024;
    run.TimeLimitMs = ZipTimeLimitMs;
    const plat::ProgramResult r = plat::RunProgram(run);
    DeleteFile(run.OutputFile);
    // Success needs a started run that did not time out, exit code 0 and a non-empty archive.
    return r.Started && !r.TimedOut && r.ExitCode == 0 && FileLength(archive) > 0;
}

// The received file whose name is name, whatever its case.
std::string ReceivedNamed(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        // Only a-z are raised, so name must already be upper case to match. A symbolic link is
        // refused even when it points at a regular file.
        for (char& c : n)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (n == name && e.is_regular_file() && !e.is_symlink()) return e.path().string();
    }
    return "";
}

// The areas the caller may take offline, each with its number and [*] when it goes
// into the packets.
void ListOfflineAreas() {
    ::AreaCfg area{};
    for (LumaLong rec = 0; Lib.FIOREADAREACFG(&area, rec) && ComCarrier(); ++rec) {
        ::UsrAreaReg reg{};
        Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
        // The current area's registration is taken from memory, where it may be newer than the
        // stored one.
        if (area.RecNo == CurrentArea.Area.RecNo && CurrentArea.RegUser == CurrentUserRecNo) reg = CurrentArea.Reg;
        ::UsrAreaReg plain = reg;
        // The no-offline bit is cleared in a copy before the check, because TakesOffline refuses
        // any area that carries it. Areas switched out still list, marked [ ].
        plain.RegFlags = static_cast<std::uint8_t>(plain.RegFlags & ~REGFLAG_NO_OFFLINE);
        if (!TakesOffline(area, plain)) continue;
        const bool in = (reg.RegFlags & REGFLAG_NO_OFFLINE) == 0;
        ComPrintln(PadLeft(IntToStr(rec), 5) + "  " + (in ? "[*] " : "[ ] ") + area.Name.str());
    }
}

// Switches area record rec in or out of the caller's packets, when the caller may
// take it offline at all.
void SwitchOfflineArea(std::int32_t rec) {
    ::AreaCfg area{};
    if (rec < 0 || !Lib.FIOREADAREACFG(&area, rec)) return;
    const bool current = area.RecNo == CurrentArea.Area.RecNo && CurrentArea.RegUser == CurrentUserRecNo;
    ::UsrAreaReg reg{};
    if (current) reg = CurrentArea.Reg;
    else Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
    ::UsrAreaReg plain = reg;
    plain.RegFlags = static_cast<std::uint8_t>(plain.RegFlags & ~REGFLAG_NO_OFFLINE);
    if (!TakesOffline(area, plain)) return;
    // XOR flips the bit, so the same number typed twice switches the area back.
    reg.RegFlags = static_cast<std::uint8_t>(reg.RegFlags ^ REGFLAG_NO_OFFLINE);
    if (current) {
        CurrentArea.Reg.RegFlags = reg.RegFlags;
        SaveAreaReg();
    } else {
        // The library call takes the user number by pointer, so a local copy is passed.
        std::int32_t user = CurrentUserRecNo;
        Lib.FIOWRITEUSRAREAREG(&reg, &area, &user);
    }
}

}  // namespace

bool OfflineMailCommand(const std::string& word) {
    if (IsWordText(word, 380)) SendQwkPacket();
    else if (IsWordText(word, 381)) TakeRepPacket();
    else if (IsWordText(word, 382)) ChooseOfflineAreas();
    else return false;
    return true;
}

// The folder is emptied first so that nothing from an earlier transfer is zipped or sent. It is
// emptied again on every way out.
void SendQwkPacket() {
    Trace("Offline.Qwk");
    const std::string dir = TransferDir();
    EnsureDir(dir);
    EmptyTransferDir();
    const std::string work = dir + "/QWK";
    EnsureDir(work);
    ComPrintln(SystemText(383));
    const QwkPackResult packed = WriteQwkFiles(work);
    // With no new messages, nothing is zipped or sent and no pointer moves.
    if (packed.Messages == 0) {
        ComPrintln(SystemText(385));
        EmptyTransferDir();
        return;
    }
    // The packet is named after the board's packet name, for example TARNHUB.QWK.
    const std::string packet = dir + "/" + QwkBbsId() + ".QWK";
    if (!ZipFolder(work, packet)) {
        ComPrintln(SystemText(386));
        WriteLog("!QWK packet not packed: zip");
        EmptyTransferDir();
        return;
    }
    ComPrintln(Amp(384, IntToStr(static_cast<std::int32_t>(packed.Messages))));
    AnnounceProtocol();
    // The caller's pointers move only for a packet that arrived.
    if (SendFiles(packet)) {
        MoveOfflinePointers(packed.Areas);
        WriteLog("Downloaded QWK packet, " + IntToStr(static_cast<std::int32_t>(packed.Messages)) + " messages");
    }
    EmptyTransferDir();
}

void TakeRepPacket() {
    Trace("Offline.Rep");
    const std::string dir = TransferDir();
    EnsureDir(dir);
    EmptyTransferDir();
    const std::string bbsId = QwkBbsId();
    ComPrintln(Amp(387, bbsId + ".REP"));
    SelectProtocol();
    ComPrintln(Amp(680, CurrentProtocol.Name.str()));
    // Carrier loss counts as no upload even when ReceiveFiles reported success.
    const bool received = ReceiveFiles() && ComCarrier();
    const std::string archive = received ? ReceivedNamed(dir, bbsId + ".REP") : "";
    if (archive.empty()) {
        // Text 389 is filled with the reason text 397, but only while the caller is still
        // connected.
        if (ComCarrier()) ComPrintln(Amp(389, SystemText(397)));
        EmptyTransferDir();
        return;
    }
    std::string msgFile;
    const RepArchiveFault fault = UnpackRep(archive, dir + "/REP", bbsId, msgFile);
    // Any fault refuses the whole upload. The log records the caller's name and the fault's
    // number.
    if (fault != RepArchiveFault::None) {
        ComPrintln(Amp(389, SystemText(395)));
        WriteLog("$REP archive of " + CurrentUserRecord()->Name.str() + " refused (fault " +
                 IntToStr(static_cast<std::int32_t>(fault)) + ")");
        EmptyTransferDir();
        return;
    }
    std::ifstream in(msgFile, std::ios::binary);
    // The whole .MSG file is read into memory for StoreRepMessages.
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const RepOutcome out = StoreRepMessages(data, bbsId);
    for (const std::string& line : out.Refusals) ComPrintln(line);
    if (out.PacketRefused) ComPrintln(Amp(389, SystemText(396)));
    ComPrintln(Amp(388, IntToStr(out.Stored)));
    EmptyTransferDir();
}

void ChooseOfflineAreas() {
    Trace("Offline.Areas");
    for (;;) {
        // Numbers typed after the command ("qa 2 5") are taken first.
        if (Trim(CommandLine).empty()) {
            ListOfflineAreas();
            GetCom(SystemText(398), HelpNo(398));
        }
        const std::string word = TakeWord();
        // An empty answer or carrier loss ends the command.
        if (word.empty() || !ComCarrier()) return;
        // Only words of digits are taken, at most six long. Other words are skipped without a
        // message.
        if (word.find_first_not_of("0123456789") == std::string::npos && word.size() <= 6)
            SwitchOfflineArea(StrToInt(word));
    }
}

}  // namespace node
