/*
 * Takes a caller's REP archive in two steps. UnpackRep checks every entry of the zip's directory
 * (plain name, no link, sizes within the limits) before anything reaches the disk, then has unzip
 * stream only the message entry into workDir under the board's own name and checks the written
 * size again. StoreRepMessages parses that file with ReadRepPacket and checks each message's area,
 * write right and public or private flag. It then finds the addressee and saves the message as
 * from the current caller through the shared MsgBuffer, collecting one refusal line per rejected
 * message.
 */
#include "node/offline/rep_store.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/usage_log.h"
#include "node/files/user_access.h"
#include "node/global/system_texts.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_save.h"
#include "node/offline/qwk_format.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "platform/process.h"

namespace node {

namespace {

// The unzip run is stopped after this long and reported as an Unpack fault.
constexpr std::uint32_t UnpackTimeLimitMs = 60000;

// ASCII only; an entry name matches bbsId + ".MSG" only when bbsId is already in upper case.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool ReadWhole(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The whole file is read before the limit is compared, so false here means too large, not
    // unreadable.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return data.size() <= limit;
}

// A plain file name: no folder, no way up, not hidden, nothing a program reads as an
// option.
bool PlainName(const std::string& name) {
    // Names longer than 64 characters are refused outright.
    if (name.empty() || name.size() > 64 || name.front() == '.' || name.front() == '-') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// The local user a REP message is addressed to by name; false for everybody.
bool Addressee(const std::string& name, std::int32_t& recNo) {
    // "ALL" in any case means everybody and needs no user lookup.
    if (name.empty() || Upper(name) == "ALL") return false;
    ::LocalUsr user{};
    // The name is put into NiceCase before it is looked up.
    user.Name.assign(luma::NiceCase(name));
    return FindLocalUser(user, recNo);
}

std::string Refusal(std::size_t n, int reason) {
    // SystemText 390 with the message's number in place of "&&", followed by the reason's own
    // text.
    return InsertIdx(SystemText(390), IntToStr(static_cast<std::int32_t>(n)), "&&") + " " + SystemText(reason);
}

}  // namespace

RepArchiveFault UnpackRep(const std::string& archive, const std::string& workDir, const std::string& bbsId,
                          std::string& msgFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow a link, so an archive that is a link counts as NotFound.
    const auto status = fs::symlink_status(archive, ec);
    if (ec || !fs::is_regular_file(status)) return RepArchiveFault::NotFound;
    if (FileLength(archive) > RepArchiveLimit) return RepArchiveFault::TooLarge;
    std::vector<std::uint8_t> zip;
    if (!ReadWhole(archive, RepArchiveLimit, zip)) return RepArchiveFault::TooLarge;
    std::vector<ZipEntry> entries;
    if (!ReadZipDirectory(zip, entries)) return RepArchiveFault::NotZip;
    std::uint64_t total = 0;
    std::string wanted;
    for (const ZipEntry& e : entries) {
        if (!PlainName(e.Name)) return RepArchiveFault::PathInName;
        if (e.Link) return RepArchiveFault::Link;
        // Both checks keep the running total at or below the limit. Example: entries of 10 MB and
        // 7 MB make 17 MB, above 16 MB, so the second gives Bomb.
        if (e.Size > RepUnpackedLimit || total + e.Size > RepUnpackedLimit) return RepArchiveFault::Bomb;
        total += e.Size;
        // When several entries differ only in case, the last one is the one unpacked.
        if (Upper(e.Name) == bbsId + ".MSG") wanted = e.Name;
    }
    if (wanted.empty()) return RepArchiveFault::NoMessages;
    // The folder is emptied first, so a file left from an earlier call cannot pass as this
    // unpack's output.
    fs::remove_all(workDir, ec);
    if (!EnsureDir(workDir)) return RepArchiveFault::Unpack;
    // The one entry by its exact name (a pattern of the archive's own could match
    // more), written to a file of the board's naming through a bounded pipe: sizes
    // declared in an archive can lie, what reaches the disk cannot pass the limit.
    std::string pattern;
    for (char c : wanted) {
        // Glob characters are escaped so unzip matches only this name: "A[1].MSG" becomes
        // "A\[1\].MSG".
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') pattern += '\\';
        pattern += c;
    }
    plat::ProgramRun run;
    run.Args = {"unzip", "-p", "-qq", fs::absolute(archive, ec).string(), pattern};
    msgFile = workDir + "/" + bbsId + ".MSG";
    run.OutputFile = msgFile;
    // One byte over the limit, so an output that was cut off still shows up as larger than
    // RepUnpackedLimit.
    run.OutputLimit = RepUnpackedLimit + 1;
    run.TimeLimitMs = UnpackTimeLimitMs;
    const plat::ProgramResult r = plat::RunProgram(run);
    const auto got = fs::symlink_status(msgFile, ec);
    if (!r.Started || ec || !fs::is_regular_file(got)) return RepArchiveFault::Unpack;
    // The size is checked before the exit code, so an output stopped at the pipe's limit reports
    // Bomb rather than Unpack.
    if (static_cast<std::uint64_t>(FileLength(msgFile)) > RepUnpackedLimit) return RepArchiveFault::Bomb;
    if (r.TimedOut || r.ExitCode != 0) return RepArchiveFault::Unpack;
    return RepArchiveFault::None;
}

RepOutcome StoreRepMessages(std::span<const std::uint8_t> msgFile, const std::string& bbsId) {
    RepOutcome out;
    const RepPacket packet = ReadRepPacket(msgFile, bbsId);
    // These faults refuse the packet before anything is stored. BadBlockCount still stores the
    // messages read before the damage.
    if (packet.Fault == RepFault::TooShort || packet.Fault == RepFault::OtherBoard) {
        out.PacketRefused = true;
        WriteLog("$REP packet refused: " + std::string(packet.Fault == RepFault::OtherBoard ? "another board's"
                                                                                             : "damaged"));
        return out;
    }
    const std::string callerName = CurrentUserRecord()->Name.str();
    for (std::size_t i = 0; i < packet.Messages.size(); ++i) {
        const RepMessage& m = packet.Messages[i];
        const std::size_t n = i + 1;
        auto refuse = [&](int reason, const std::string& why) {
            out.Refusals.push_back(Refusal(n, reason));
            WriteLog("$REP message " + IntToStr(static_cast<std::int32_t>(n)) + " of " + callerName +
                     " refused: " + why);
        };
        ::AreaCfg area{};
        // A negative area number or an area whose configuration cannot be read is refused with
        // text 391.
        if (m.Fault != RepFault::None || m.Area < 0 || !Lib.FIOREADAREACFG(&area, m.Area)) {
            refuse(391, "no area " + IntToStr(m.Area));
            continue;
        }
        ::UsrAreaReg reg{};
        // The caller's registration for the area is read because the access check takes it.
        Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
        if (!Lib.USRHAVEACCESS(1, &area, &reg, CurrentUserRecord())) {
            refuse(392, "no write right in " + area.AreaCode.str());
            continue;
        }
        const std::uint8_t flags = area.AreaFlags;
        // A private message needs an area with the private flag. A public one is refused only
        // where the area is private-only, so an area with neither flag takes it.
        if (m.Private && (flags & AREAFLAG_PRIVATE) == 0) {
            refuse(393, "private message in " + area.AreaCode.str());
            continue;
        }
        if (!m.Private && (flags & AREAFLAG_PUBLIC) == 0 && (flags & AREAFLAG_PRIVATE) != 0) {
            refuse(394, "public message in " + area.AreaCode.str());
            continue;
        }
        ::MsgHeader h{};
        h.FromUser = CurrentUserRecNo;
        h.AddrFlags = MSGADDR_FROM_LOCAL;
        h.ToUser = MSG_TO_ALL;
        h.RecNo = -1;
        // An answer to a message the caller may read goes to its writer, linked to it.
        ::MsgHeader answered{};
        // Only a message that exists, is alive and can be read by the caller makes this an answer.
        // Otherwise the To name decides.
        if (m.ReplyTo > 0 && Lib.FIOFINDMSGNO(&answered, &area, m.ReplyTo) && MayReadMsg(answered, area) &&
            (answered.MsgStatus & MSGSTAT_ALIVE) != 0) {
            h.ReplyTo = answered.MsgNo;
            h.ReplyStamp = answered.Stamp;
            h.ToUser = answered.FromUser;
            if (answered.AddrFlags & MSGADDR_FROM_LOCAL) h.AddrFlags |= MSGADDR_TO_LOCAL;
        } else if (std::int32_t to = 0; Addressee(m.To, to)) {
            h.ToUser = to;
            h.AddrFlags |= MSGADDR_TO_LOCAL;
        }
        // A private message must reach a known user, either through the answered message or
        // through its To name.
        if (m.Private && h.ToUser == MSG_TO_ALL) {
            refuse(399, "private message to nobody known (" + m.To + ")");
            continue;
        }
        // The packet's From field is never used; a differing name is only logged.
        if (!m.From.empty() && Upper(m.From) != Upper(callerName))
            WriteLog("$REP message " + IntToStr(static_cast<std::int32_t>(n)) + " claimed to be from " + m.From +
                     ", stored as from " + callerName);
        h.MsgStatus = static_cast<std::uint8_t>(MSGSTAT_ALIVE | (m.Private ? MSGSTAT_PRIVATE : MSGSTAT_PUBLIC));
        h.Subject.assign(m.Subject);
        // MsgBuffer is shared, so each message resets its mode, header and record number before
        // SaveMessage.
        MsgBuffer.Mode = ModeNew;
        MsgBuffer.Header = h;
        MsgBuffer.HeaderRecNo = -1;
        MsgBuffer.SetText(m.Text);
        if (SaveMessage(area)) ++out.Stored;
        else refuse(392, "message base refused it in " + area.AreaCode.str());
    }
    // Checked after the loop: the messages before the damaged block are already stored.
    if (packet.Fault == RepFault::BadBlockCount) {
        out.PacketRefused = true;
        WriteLog("$REP packet of " + callerName + " ends in a damaged message; the rest was not read");
    }
    return out;
}

}  // namespace node
