/*
 * Lists the files of the current area's directories for four commands: all files, files matching a
 * name mask, files holding a keyword, and files newer than a date. Each command gathers its
 * answers, then passes a directory mask and a per-entry test to ListDirectories. ListDirectories
 * walks the directory records in order and calls ScanOneDirectory for each one whose upper-cased
 * name matches. A Listing carries the state between these steps: the name of the directory being
 * scanned stays on the line as progress until its first qualifying entry replaces it with the
 * directory's header. A count of directories that listed anything decides whether the closing
 * not-found text is shown.
 */
#include "node/fileareas/file_lists.h"

#include <functional>

#include "common/area_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/fileareas/list_lines.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/files/user_access.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/graphics_switches.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

using Qualifies = std::function<bool(const ::DirEntry&)>;

// One listing command: the directory being scanned, whether its header is on screen,
// the progress text shown and how many directories listed something.
struct Listing {
    ::DirCfg Dir{};
    // True only once all three header lines of the current directory have gone out; ShowProgress
    // clears it at each new directory, and it decides whether that directory gets a total.
    bool HeaderShown = false;
    // Characters of progress text still on the line; zero means there is nothing to erase.
    std::size_t ProgressLength = 0;
    int DirsListed = 0;
};

bool GoingOn() { return ComCarrier() && OutputOn; }

void EraseProgress(Listing& l) {
    if (l.ProgressLength == 0) return;
    // Backspaces, then blanks, then backspaces again: this wipes the progress name and leaves the
    // cursor where the name began.
    ComPrint(std::string(l.ProgressLength, '\b') + std::string(l.ProgressLength, ' ') +
             std::string(l.ProgressLength, '\b'));
    l.ProgressLength = 0;
}

void ShowProgress(Listing& l, const std::string& name) {
    // A directory that listed nothing leaves its name on the line; after a header the name is
    // already gone and ProgressLength is zero.
    if (!l.HeaderShown) EraseProgress(l);
    ComPrint(name);
    l.ProgressLength = name.size();
    l.HeaderShown = false;
}

std::string UploaderName(std::int32_t recNo) {
    ::LocalUsr u{};
    return ReadLocalUser(u, recNo) ? u.Name.str() : std::string();
}

void ShowListEntry(Listing& l, const ::DirEntry& e) {
    // The first qualifying entry replaces the progress name with the header: text 630 with the
    // directory name for &1 and the area name for &2, then texts 631 and 632.
    if (!l.HeaderShown) {
        EraseProgress(l);
        std::string head = InsertIdx(SystemText(630), l.Dir.DirName.str(), "&1");
        ComPrintln(InsertIdx(head, CurrentArea.Area.Name.str(), "&2"));
        if (!OutputOn) return;
        ComPrintln(SystemText(631));
        if (!OutputOn) return;
        ComPrintln(SystemText(632));
        l.HeaderShown = true;
        if (!OutputOn) return;
    }
    FormatListLine(e, 3);
    if (OutputOn && (l.Dir.DirFlags & DIRFLAG_SHOW_UPLOADER))
        ComPrintln(InsertIdx(SystemText(635), UploaderName(e.Uploader), "&&"));
}

void ScanOneDirectory(Listing& l, const Qualifies& qualifies, std::uint16_t sinceDate) {
    ShowProgress(l, l.Dir.DirName.str());
    std::int32_t count = 0;
    std::int64_t kilobytes = 0;
    ScanDirectory(
        l.Dir,
        [&](const ::DirEntry& e) {
            // Entries marked deleted are on their way out: callers do not see them.
            if ((e.EntryFlags & DIRENTRY_DELETED) == 0 && qualifies(e)) {
                ShowListEntry(l, e);
                ++count;
                // Kilobytes are rounded down per file, so two files of 1500 bytes add 2.
                kilobytes += e.FileSize / 1024;
            }
            return GoingOn();
        },
        sinceDate);
    // A directory that showed no entry gets no total and does not count as listed.
    if (!l.HeaderShown) return;
    ++l.DirsListed;
    // Text 284 is used for exactly one file, 639 for any other count.
    std::string total = InsertIdx(SystemText(count == 1 ? 284 : 639), PadLeft(IntToStr(count, WithSeparators), 13), "&1");
    ComPrintln(InsertIdx(total, PadLeft(IntToStr(static_cast<std::int32_t>(kilobytes), WithSeparators), 13), "&2"));
}

// noneText: what the caller is told when the whole scan found nothing.
void ListDirectories(const std::string& dirMask, const Qualifies& qualifies, std::uint16_t sinceDate = 0,
                     int noneText = 280) {
    Listing l;
    // Output is switched on both before and after, so a stop by the caller ends only this listing.
    OutputOn = true;
    for (std::int32_t k = 0; ReadDir(l.Dir, k) && GoingOn(); ++k) {
        if (!WildMatch(luma::UpCase(l.Dir.DirName.str()), dirMask)) continue;
        ScanOneDirectory(l, qualifies, sinceDate);
    }
    // The last directory scanned may have listed nothing; its name is erased here.
    if (!l.HeaderShown) EraseProgress(l);
    if (l.DirsListed > 0) ComPrintLF();
    else if (GoingOn()) ComPrintln(SystemText(noneText));
    OutputOn = true;
}

// The directory mask: "UP" stands for every directory whose name begins with UP;
// empty when the caller chose none.
std::string SelectDirectories() {
    for (;;) {
        std::string word = TakeWord();
        if (word.empty()) {
            GetCom(SystemText(140), 0);
            word = TakeWord();
        }
        // A lost carrier gives the empty mask, which each command that calls this takes as giving
        // up.
        if (!ComCarrier()) return {};
        if (word == "?") {
            if (CurrentUserRecord()->ClearFlags & 1) ComClrScr();
            MenusGraph();
            ComShowFile(SystemPaths.BulletsDir.str() + "/DIRS" + CurrentArea.Area.FileCode.str() + "." +
                        std::string(1, UserLanguage()));
            GlobalGraph();
            continue;
        }
        word = luma::UpCase(word);
        // For example, "up" becomes "UP*", while "*" stays as it is.
        if (!word.empty() && word != "*") word += "*";
        return word;
    }
}

// The next word typed with the command, else the answer to the prompt.
std::string WordOrAsk(int text, std::uint16_t help) {
    std::string word = TakeWord();
    if (word.empty()) {
        GetCom(SystemText(text), help);
        word = TakeWord();
    }
    return luma::UpCase(word);
}

}  // namespace

bool ParseNewFilesDate(const std::string& text, int& year, int& month, int& day) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int yy = StrToInt(text.substr(0, 2));
    // For example, "240315" gives 2024-03-15 and "991231" gives 1999-12-31; month 1 to 12 and day
    // 1 to 31 are the only range checks.
    year = yy < 80 ? 2000 + yy : 1900 + yy;
    month = StrToInt(text.substr(2, 2));
    day = StrToInt(text.substr(4, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void ListAllFiles() {
    Trace("ZList.ListAllFiles");
    const std::string dirs = SelectDirectories();
    if (dirs.empty()) return;
    ListDirectories(dirs, [](const ::DirEntry&) { return true; });
}

void ListFilesByMask() {
    Trace("ZList.ListFilesByMask");
    const std::string dirs = SelectDirectories();
    if (dirs.empty()) return;
    const std::string mask = WordOrAsk(TextNo(141), HelpNo(141));
    if (mask.empty()) return;
    ListDirectories(dirs, [&](const ::DirEntry& e) { return WildMatch(e.FileName.str(), mask); });
}

void SearchFiles() {
    Trace("ZList.SearchFiles");
    const std::string dirs = SelectDirectories();
    if (dirs.empty()) return;
    std::string keyword = luma::UpCase(TakeWord());
    if (keyword.empty()) {
        // At the prompt the whole rest of the line, trimmed, is the keyword, so it may hold
        // spaces.
        GetCom(SystemText(142), 0);
        keyword = luma::UpCase(CommandLine);
        ClearCommandLine();
        keyword = Trim(keyword);
    }
    if (keyword.empty()) return;
    ListDirectories(dirs, [&](const ::DirEntry& e) {
        for (const std::string& field : {e.Desc1.str(), e.FileName.str(), e.Desc2.str()})
            if (luma::UpCase(field).find(keyword) != std::string::npos) return true;
        return false;
    });
}

void ScanNewFiles() {
    Trace("ZList.ScanNewFiles");
    ::LumaDateTime& since = CurrentArea.Reg.FilesDate;
    std::string word = TakeWord();
    if (word.empty()) {
        // The day of the last scan in this area, else of the caller's last call.
        ::LumaDateTime offered = since;
        // Year 0 marks an unset date: the offer is the area's last scan, then the caller's last
        // call, else an empty default.
        if (offered.Year == 0) offered = CurrentUserRecord()->LastCall;
        const std::string shown = offered.Year == 0 ? std::string()
                                                    : IntToStr(offered.Year % 100, 2) + IntToStr(offered.Month, 2) +
                                                          IntToStr(offered.Day, 2);
        std::string answer = ComReadLine(SystemText(143), shown, 6, HelpNo(143), SharedInput);
        word = NextParam(answer);
    }
    if (word.empty()) return;
    int year = 0, month = 0, day = 0;
    // An unreadable date leaves the area's scan date untouched.
    if (!ParseNewFilesDate(word, year, month, day)) return;
    since.Year = static_cast<std::uint16_t>(year);
    since.Month = static_cast<std::uint8_t>(month);
    since.Day = static_cast<std::uint8_t>(day);
    WriteLog("Scanning for new files");
    ListDirectories("*", [](const ::DirEntry&) { return true; }, PackDate(day, month, year), 281);
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    // Afterwards the scan date becomes today, even when the listing was stopped, and is saved so
    // the next scan offers it.
    since.Year = static_cast<std::uint16_t>(y);
    since.Month = static_cast<std::uint8_t>(m);
    since.Day = static_cast<std::uint8_t>(d);
    SaveAreaReg();
}

}  // namespace node
