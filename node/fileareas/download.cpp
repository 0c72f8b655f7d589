/*
 * Lets the caller pick files of the current area and sends them. DownloadFiles checks the right
 * and sets the node status, then gathers a Selection from the command's words and from
 * PromptForFiles. EntryDiskPath turns each entry into a file on disk, and those paths are written
 * to TempFile1 as the send list. After a protocol is chosen, the files are either copied locally
 * or handed to SendFiles. Only entries whose files were found are booked, and hook scripts run
 * before and after the transfer.
 */
#include "node/fileareas/download.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/fileareas/list_lines.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/fileareas/upload.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/scripts/run_script.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/dir_list.h"

namespace node {

namespace {

constexpr std::uint8_t DownloadRight = 3;
constexpr std::uint16_t StatusDownloading = 12;
constexpr std::uint16_t StatusDownloadingBoth = 16;
// Bit 3 of Activity, the downloaded bit.
constexpr std::uint8_t DownloadedBit = 0x08;
constexpr std::uint8_t BidirectionalProtocol = 0x02;
// Bits of CurrentProtocol.Type: 0x02 means received files are processed after the send, and 0x04
// chooses text 661 over 660 for the announcement.
constexpr std::uint8_t SecondAnnouncement = 0x04;

// One download: the picked entries and the running figures.  The figures keep
// counting files removed from the selection again.
struct Selection {
    std::vector<::DirEntry> Entries;
    // Starts at 1 and only grows, so after removals it no longer matches the number of entries.
    std::int32_t NextOrdinal = 1;
    std::int64_t TotalBytes = 0;
};

std::string AreaCode() { return CurrentArea.Area.AreaCode.str(); }

bool SameName(const ::DirEntry& a, const ::DirEntry& b) { return a.FileName.str() == b.FileName.str(); }

void AddToSelection(Selection& s, const ::DirEntry& entry) {
    for (const ::DirEntry& e : s.Entries) {
        // A duplicate name is refused with text 658 and changes no figure.
        if (SameName(e, entry)) {
            ComPrintln(InsertIdx(SystemText(658), entry.FileName.str(), "&1"));
            return;
        }
    }
    // The time check counts the new file on top of every byte picked so far. At 9600 bps, a
    // running total of 1,000,000 bytes estimates 17 minutes, so a caller with 15 minutes left is
    // refused the file.
    const std::int32_t estimate = EstimatedMinutes(s.TotalBytes + entry.FileSize, Link.ConnectSpeed);
    if (CallerMinutesLeft() < estimate) {
        ComPrintln(InsertIdx(SystemText(657), entry.FileName.str(), "&1"));
        return;
    }
    ++s.NextOrdinal;
    s.TotalBytes += entry.FileSize;
    FormatListLine(entry, 1);
    s.Entries.push_back(entry);
}

// Every file of the area whose name matches mask; entries marked deleted are on their
// way out and are not offered.  While the directory is read the caller sees how far the
// search has come, on a line of its own that a found file's line replaces.
void SelectByMask(Selection& s, const std::string& mask) {
    std::size_t shown = 0;  // the length of the progress on the caller's line, taken back by backspaces
    const auto wipe = [&] {
        if (shown > 0) ComPrint(std::string(shown, '\b') + std::string(shown, ' ') + std::string(shown, '\b'));
        shown = 0;
    };
    FindDirEntriesByMask(
        mask,
        [&](const ::DirEntry& e) {
            // Returning false stops the directory search once the caller hangs up or stops output.
            if (!ComCarrier() || !OutputOn) return false;
            if ((e.EntryFlags & DIRENTRY_DELETED) == 0) {
                wipe();
                AddToSelection(s, e);
            }
            return ComCarrier() && OutputOn;
        },
        [&](std::int32_t read, std::int32_t count) {
            if (!ComCarrier() || !OutputOn) return false;
            // The product is taken in 64 bits and the divisor is at least 1, so an empty directory
            // shows 0 rather than dividing by zero; 50 of 200 read shows 25.
            const auto percent = static_cast<std::int32_t>(static_cast<std::int64_t>(read) * 100 / std::max(count, 1));
            const std::string progress = InsertIdx(InsertIdx(SystemText(656), IntToStr(percent, 3), "&1"), mask, "&2");
            wipe();
            ComPrint(progress);
            shown = progress.size();
            return true;
        });
    wipe();
}

void SelectByName(Selection& s, const std::string& word) {
    ::DirEntry e{};
    // FileName is cut to 16 characters; FindDirEntry fills in the rest of e when the name is
    // found.
    e.FileName = word.substr(0, 16);
    if (FindDirEntry(e) && (e.EntryFlags & DIRENTRY_DELETED) == 0) AddToSelection(s, e);
    else ComPrintln(InsertIdx(SystemText(651), word, "&&"));
}

void SelectWord(Selection& s, const std::string& word) {
    // Any ? or * makes the word a mask; otherwise it must name one file exactly.
    if (word.find_first_of("?*") != std::string::npos) SelectByMask(s, word);
    else SelectByName(s, word);
}

void ListSelection(const Selection& s) {
    ComPrintLF();
    for (const ::DirEntry& e : s.Entries) {
        if (!ComCarrier() || !OutputOn) break;
        FormatListLine(e, 1);
    }
    OutputOn = true;
    ComPrintLF();
}

void RemoveFromSelection(Selection& s, const std::string& mask) {
    // Each erase restarts the scan, since erasing invalidates the iterator. The loop ends on a
    // pass that removes nothing, and an empty mask removes nothing. The byte total and the ordinal
    // stay as they were.
    for (bool removed = true; removed && !mask.empty();) {
        removed = false;
        for (auto it = s.Entries.begin(); it != s.Entries.end(); ++it) {
            if (!WildMatch(it->FileName.str(), mask)) continue;
            ComPrintln(InsertIdx(SystemText(646), it->FileName.str(), "&&"));
            s.Entries.erase(it);
            removed = true;
            break;
        }
    }
}

// The selection prompt; false when the download is abandoned or the caller is gone.
bool PromptForFiles(Selection& s) {
    for (;;) {
        // &2 is the next ordinal, &1 the kilobytes picked and &3 the estimated minutes.
        std::string prompt = InsertIdx(SystemText(650), IntToStr(s.NextOrdinal), "&2");
        prompt = InsertIdx(prompt, IntToStr(static_cast<std::int32_t>(s.TotalBytes / 1024)), "&1");
        prompt = InsertIdx(prompt, IntToStr(EstimatedMinutes(s.TotalBytes, Link.ConnectSpeed)), "&3");
        GetCom(prompt, HelpNo(650));
        const std::string word = luma::UpCase(TakeWord());
        // An empty line ends the selection and goes on to the download as long as the carrier
        // holds.
        if (word.empty()) return ComCarrier();
        if (!ComCarrier()) return false;
        OutputOn = true;
        // Slash commands take their letters from characters 1 to 3 of system text 647: leave, list
        // the selection, or remove by the mask in the next word. Any other slash word is ignored.
        if (word[0] == '/') {
            const char c = word.size() > 1 ? word[1] : '\0';
            if (c == UpCase(SystemTextChar(647, 1))) return false;
            if (c == UpCase(SystemTextChar(647, 2))) ListSelection(s);
            else if (c == UpCase(SystemTextChar(647, 3))) RemoveFromSelection(s, luma::UpCase(TakeWord()));
            continue;
        }
        SelectWord(s, word);
        OutputOn = true;
    }
}

void BookDownload(const ::DirEntry& picked) {
    Activity |= DownloadedBit;
    ::LocalUsr& u = *CurrentUserRecord();
    // Both user counters stop at 0xFFFF. For example, 65,000 KB plus a 2,048,000-byte file (2,000
    // KB) is stored as 65,535.
    if (u.Downloads < 0xFFFF) ++u.Downloads;
    u.DownloadKB = static_cast<std::uint16_t>(std::min<std::int64_t>(0xFFFF, u.DownloadKB + picked.FileSize / 1024));
    ::DirEntry stored{};
    stored.FileName = picked.FileName.str();
    stored.RecNo = picked.RecNo;
    // The stored entry is looked up by name and record to count the download; if it is not found,
    // only the user's figures are booked.
    if (FindDirEntry(stored)) {
        ++stored.DownloadCount;
        UpdateDirEntry(stored);
    }
    WriteLog("  " + PadRight(picked.FileName.str(), 16) + PadLeft(IntToStr(picked.FileSize / 1024), 6) + "k,");
}

// The hook name ends in the user's language character, so for language E the post-download hook is
// "A!DOWN.E".
std::string HookName(const char* hook) { return std::string(hook) + std::string(1, UserLanguage()); }

// A caller at the local console: the files are copied into a directory of this
// machine.  The directory is taken as typed (Linux names are case-sensitive).
void LocalDownload(const std::vector<::DirEntry>& sent, const std::vector<std::string>& paths) {
    const std::string answer = ComReadLine(SystemText(665), "", 80, HelpNo(650), SharedInput);
    std::string rest = answer;
    const std::string dest = NextParam(rest).substr(0, 67);
    // A blank or missing folder returns before any copy, log line, booking or hook.
    if (dest.empty() || !DirExists(dest)) return;
    for (const std::string& path : paths) {
        const std::string target = dest + "/" + path.substr(path.rfind('/') + 1);
        // An existing file at the destination is never overwritten; text 663 names it and that
        // copy is skipped.
        if (FileExists(target)) {
            ComPrintln(InsertIdx(SystemText(663), target, "&&"));
            continue;
        }
        ComPrint(path + " => " + target);
        if (CopyFile(path, target)) ComPrintln(" ...");
        else ComPrintln(InsertIdx(SystemText(664), target, "&&"));
    }
    WriteLog("File(s) downloaded from " + AreaCode() + ", local.");
    for (const ::DirEntry& e : sent) BookDownload(e);
    RunScript(HookName("A!DOWN."));
}

}  // namespace

std::int32_t EstimatedMinutes(std::int64_t bytes, std::uint16_t connectSpeed) {
    // Bytes per minute is bps times 6 (bps/10 times 60), and a local session counts 115200. For
    // 200,000 bytes at 9600 bps, 200,000 / 57,600 gives 3 minutes, rounded down.
    const std::int64_t perMinute = connectSpeed == 0 ? 115200 : static_cast<std::int64_t>(connectSpeed) * 6;
    return static_cast<std::int32_t>(bytes / perMinute);
}

std::string EntryDiskPath(const ::DirEntry& entry, int& missingText) {
    // CdNo 1 to 8 picks an entry of CdromDrives, and its letter becomes a folder under DRIVES in
    // the board root. Any value that is not a letter finds nothing.
    if (entry.CdNo >= 1 && entry.CdNo <= 8) {
        missingText = TextNo(648);
        const char letter = static_cast<char>(UpCase(static_cast<char>(MainCfg.CdromDrives[entry.CdNo - 1])));
        if (letter < 'A' || letter > 'Z') return {};
        std::string dir = SystemDir + "/DRIVES/" + std::string(1, letter);
        // The CD path's folders, then the file, each found inside the one before.
        std::string rest = entry.CdPath.str();
        std::vector<std::string> parts;
        // Splits on either slash. The loop runs from through rest.size() inclusive, so a trailing
        // separator leaves an empty last part. "DIR\SUB\F.ZIP" gives DIR, SUB and F.ZIP.
        for (std::size_t from = 0; from <= rest.size();) {
            const std::size_t end = std::min(rest.find_first_of("\\/", from), rest.size());
            parts.push_back(rest.substr(from, end - from));
            from = end + 1;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string& p = parts[i];
            // Empty, "." and ".." parts end the lookup with nothing, so a CD path cannot climb out
            // of its drive folder. Only a first part such as "D:" is passed over.
            if (p.empty() || p == "." || p == ".." || (i == 0 && p.size() == 2 && p[1] == ':')) {
                if (i == 0 && p.size() == 2 && p[1] == ':') continue;  // a drive letter the CD path kept
                return {};
            }
            if (i + 1 == parts.size()) {
                const std::string found = plat::FindFileNoCase(dir, p);
                return found.empty() ? std::string() : dir + "/" + found;
            }
            if (!DirExists(dir + "/" + p)) return {};
            dir += "/" + p;
        }
        return {};
    }
    missingText = TextNo(652);
    ::DirCfg dir{};
    bool any = false;
    // Scans the directory records from 0 until one carries the entry's DirNo.
    for (std::int32_t k = 0; ReadDir(dir, k); ++k) {
        any = true;
        if (dir.DirNo == entry.EntryDirNo) break;
    }
    if (!any) return {};
    std::string name = entry.FileName.str();
    std::string found = plat::FindFileNoCase(dir.DirPath.str(), name);
    // Entries keep a "." on names without an extension; the file on disk may have none.
    if (found.empty() && !name.empty() && name.back() == '.')
        found = plat::FindFileNoCase(dir.DirPath.str(), name.substr(0, name.size() - 1));
    return found.empty() ? std::string() : dir.DirPath.str() + "/" + found;
}

void DownloadFiles() {
    Trace("ZDown.DownloadFiles");
    // Without the download right, the caller sees text 706 and the status is left untouched.
    if (!HaveRight(DownloadRight)) {
        ComPrintln(SystemText(706));
        return;
    }
    const bool both = (CurrentProtocol.Type & BidirectionalProtocol) != 0;
    WriteStat(both ? StatusDownloadingBoth : StatusDownloading);
    Selection s;

    // The words typed with the command: a word without "." means any extension.
    bool anyWord = false;
    for (std::string word = luma::UpCase(TakeWord()); !word.empty(); word = luma::UpCase(TakeWord())) {
        // A lost carrier returns at once, without resetting the status.
        if (!ComCarrier()) return;
        anyWord = true;
        // FOO becomes FOO.*, which SelectWord then treats as a mask.
        if (word.find('.') == std::string::npos) word += ".*";
        SelectWord(s, word);
        OutputOn = true;
    }
    if (anyWord) {
        ComPrintln(SystemText(645));
        ComPrintLF();
    }
    if (!PromptForFiles(s)) {
        // On an abandoned selection, the status goes back to menus only if the caller is still
        // there.
        if (ComCarrier()) WriteStat(StatusInMenus);
        return;
    }

    // The send list: the file of every picked entry that is there.  Only the entries
    // whose files go out are booked.
    const std::string sendList = SystemPaths.TempFile1.str();
    std::vector<std::string> paths;
    std::vector<::DirEntry> sent;
    std::int64_t sentBytes = 0;
    for (const ::DirEntry& e : s.Entries) {
        int missing = 0;
        const std::string path = EntryDiskPath(e, missing);
        if (path.empty()) {
            // A CD entry is reported by drive number and CD path, such as 2:\DIR\F.ZIP; other
            // entries are reported by file name.
            const std::string what = missing == 648 ? IntToStr(e.CdNo) + ":\\" + e.CdPath.str() : e.FileName.str();
            ComPrintln(InsertIdx(SystemText(missing), what, "&1"));
            continue;
        }
        paths.push_back(path);
        sent.push_back(e);
        sentBytes += e.FileSize;
    }
    if (!paths.empty()) {
        {
            std::ofstream list(sendList, std::ios::binary | std::ios::trunc);
            for (const std::string& p : paths) list << p << "\r\n";
        }
        SelectProtocol();
        RunScript(HookName("B!DOWN."));
        ComPrintln(InsertIdx(SystemText((CurrentProtocol.Type & SecondAnnouncement) ? TextNo(661) : TextNo(660)),
                             CurrentProtocol.Name.str(), "&&"));
        const std::int32_t start = SecondsOfDay();
        if (Link.ConnectSpeed == 0) {
            LocalDownload(sent, paths);
        } else if (!ComCarrier()) {
            // If the carrier is lost before sending, the list is removed and nothing is booked or
            // logged.
            DeleteFile(sendList);
            return;
        } else if (SendFiles("@" + sendList)) {
            const std::int32_t rate = TransferRate(sentBytes, start, SecondsOfDay());
            WriteLog("File(s) downloaded from " + AreaCode() + ", " + IntToStr(rate) + " cps.");
            for (const ::DirEntry& e : sent) BookDownload(e);
            ComPrintln(SystemText(662));
            RunScript(HookName("A!DOWN."));
            // Files received during a bidirectional send are handled here.
            if (both) ProcessReceivedFiles();
        } else {
            ComPrintln(SystemText(685));
            WriteLog(AreaCode() + " " + paths.front() + " failed download!");
        }
        EmptyTransferDir();
    }
    // The list file is removed whether or not any file was found, and the status returns to menus.
    DeleteFile(sendList);
    WriteStat(StatusInMenus);
}

}  // namespace node
