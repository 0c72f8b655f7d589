#include "node/fileareas/transfer_protocols.h"

#include <cstring>

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/protocols.h"
#include "node/global/command_files.h"
#include "node/global/trace.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/dir_list.h"
#include "platform/process.h"

namespace node {

ProtocolCfg CurrentProtocol{};

namespace {

// A transfer with nobody's time to go by (the sysop's terminal mode) may run this long.
constexpr std::int32_t SysopTransferMinutes = 60;

const ::LocalUsr& User() { return *CurrentUserRecord(); }

std::string ReplaceAll(std::string text, std::string_view macro, std::string_view value) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(macro, from)) != std::string::npos; from = at + macro.size()) {
        out.append(text, from, at - from);
        out.append(value);
    }
    out.append(text, from, std::string::npos);
    // Each word is one argument of the program: a path is never cut.
    return out;
}

// The caller's own transfer program ends a moment after ours, and may repeat its
// last frames (a ZModem sender its ZFIN) while it does.  Until the line has been quiet
// for a while (at most three seconds in all) the node says nothing and throws away what
// arrives: words sent at once would reach the caller's program in one read with its
// last packet and be lost with it, and the protocol's bytes must never reach the next
// prompt as typed text.
//
// How long is quiet enough: what the caller still sends answers what our program sent
// last, so it comes within a round trip; and his program needs a moment to take our
// last bytes and end.  A network call that knows its round trip waits that long and
// the moment; a line that cannot tell (a modem, which buffers and corrects on its own)
// waits half a second.
constexpr std::uint32_t kQuietUnknownMs = 500;
constexpr std::uint32_t kProgramEndsMs = 25;
constexpr std::uint32_t kSettleMostMs = 3000;

std::uint32_t QuietAfterTransferMs() {
    const std::uint32_t roundTripUs = ComRoundTripUs();
    if (roundTripUs == 0) return kQuietUnknownMs;
    return std::min(kQuietUnknownMs, kProgramEndsMs + (roundTripUs + 999) / 1000);
}

void SettleAfterTransfer() {
    if (!ComFlagSet(RemoteOn)) return;
    const std::uint32_t quietMs = QuietAfterTransferMs();
    const std::uint32_t start = plat::NowMs();
    std::uint8_t b = 0;
    while (plat::ElapsedMs(start) < kSettleMostMs && ComCarrier() && ComWaitByte(quietMs, b)) {
    }
}

bool RunTransfer(bool sending, std::string_view list) {
    Trace(sending ? "ZXfer.SendFiles" : "ZXfer.ReceiveFiles");
    SelectProtocol();
    const std::string tmpl = sending ? CurrentProtocol.Download.str() : CurrentProtocol.Upload.str();
    bool keepPort = false;
    const std::vector<std::string> words = ExpandProtocolMacros(tmpl, sending, list, keepPort);
    std::string shown = CurrentProtocol.Path.str();
    for (const std::string& w : words) shown += " " + w;
    ConWriteln(">>>" + shown);

    const std::string dir = TransferDir();
    EnsureDir(dir);
    (void)ComReadAll();
    plat::ProgramRun run;
    run.Args.push_back(CurrentProtocol.Path.str());
    run.Args.insert(run.Args.end(), words.begin(), words.end());
    run.WorkDir = dir;
    const bool named = User().Name.size() > 0;
    run.TimeLimitMs = static_cast<std::uint32_t>(std::max<std::int32_t>(named ? CallerMinutesLeft() : SysopTransferMinutes, 1)) * 60000u;

    // The program gets the line, whether or not the template passes the handle on.
    const plat::ProgramResult result = RunOnCallersLine(std::move(run), plat::LineUse::Transfer);
    SettleAfterTransfer();
    return result.Started && !result.TimedOut && result.ExitCode == CurrentProtocol.OkErr;
}

}  // namespace

void SelectProtocol() {
    const std::uint8_t wanted = User().ProtocolLetter;
    ProtocolCfg p{};
    for (std::uint16_t k = 0;; ++k) {
        p.RecNo = k;
        if (!ReadProtocol(p)) break;
        if (p.Letter == wanted) {
            CurrentProtocol = p;
            AutoReceiveSequence = CurrentProtocol.AutoRec.str();
            return;
        }
    }
    p.RecNo = 0;
    if (ReadProtocol(p)) CurrentProtocol = p;
    AutoReceiveSequence = CurrentProtocol.AutoRec.str();
}

std::string TransferDir() { return SystemDir + "/TEMP." + NodeDigits(NodeNumber); }

std::vector<std::string> ExpandProtocolMacros(std::string_view tmpl, bool sending, std::string_view list,
                                              bool& keepPort) {
    keepPort = tmpl.find("&h") != std::string_view::npos;
    std::vector<std::string> words;
    std::size_t from = 0;
    while ((from = tmpl.find_first_not_of(' ', from)) != std::string_view::npos) {
        const std::size_t end = std::min(tmpl.find(' ', from), tmpl.size());
        std::string word(tmpl.substr(from, end - from));
        from = end;
        if (sending) word = ReplaceAll(word, "&l", list);
        word = ReplaceAll(word, "&p", IntToStr(NodeCfg.ComPort));
        word = ReplaceAll(word, "&s", IntToStr(NodeCfg.InitBaud));
        word = ReplaceAll(word, "&n", NodeDigits(NodeNumber));
        word = ReplaceAll(word, "&u", TransferDir());
        word = ReplaceAll(word, "&t", IntToStr(CallerMinutesLeft()));
        word = ReplaceAll(word, "&h", HexPadded(LineHandleForProgram, 4));
        words.push_back(word);
    }
    return words;
}

std::int32_t CallerMinutesLeft() {
    return static_cast<std::int32_t>(User().MinutesLeft) - SecondsSince(LoginTime, SecondsOfDay()) / 60;
}

std::int32_t TransferRate(std::int64_t bytes, std::int32_t startSeconds, std::int32_t endSeconds) {
    const std::int64_t seconds = std::max<std::int64_t>(SecondsSince(startSeconds, endSeconds), 1);
    return static_cast<std::int32_t>(bytes / seconds);
}

void EmptyTransferDir() { plat::RemoveDirContents(TransferDir()); }

bool SendFiles(std::string_view list) { return RunTransfer(true, list); }

bool ReceiveFiles() { return RunTransfer(false, {}); }

}  // namespace node
