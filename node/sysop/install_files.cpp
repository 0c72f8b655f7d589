#include "node/sysop/install_files.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "common/dir_records.h"
#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/fileareas/list_lines.h"
#include "node/files/config_access.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/global/command_input.h"
#include "node/global/graphics_switches.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/dir_list.h"

namespace node {
namespace {

constexpr std::size_t kMaxTableName = 12;

// Where the install goes: a directory of the area, or a CD-ROM with the path on it.
struct Target {
    std::int32_t DirNo = 0;
    std::uint8_t CdNo = 0;      // 0: a normal install
    std::string PathOnCd;       // without the drive
    std::string LastDirAnswer;  // CD-ROM: the last answer to the directory question
};

bool HasEsc(std::string_view s) { return s.find('\x1B') != std::string_view::npos; }

// A name the sysop may give a file: a plain name in the folder itself.
bool PlainName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxTableName && name.find_first_of("/\\:") == std::string_view::npos &&
           name != "." && name != ".." && name.front() != '.';
}

// The entry of the area with that name (upper case), if any.
bool AreaHasName(std::string_view name, ::DirEntry& found) {
    ::DirEntry e{};
    e.FileName = EntryFileName(name);
    if (!FindDirEntry(e)) return false;
    found = e;
    return true;
}

std::string DirectoryListFile() {
    return SystemPaths.BulletsDir.str() + "/DIRS" + CurrentArea.Area.FileCode.str() + "." +
           std::string(1, UserLanguage());
}

// The directory mask of a normal install: "?" shows the list of directories.
std::string AskDirectoryMask() {
    for (;;) {
        std::string word = TakeWord();
        if (word.empty()) {
            GetCom("Enter directory mask of directories to install files to: ", 0);
            word = TakeWord();
        }
        if (word == "?" && CallGoesOn()) {
            MenusGraph();
            ComShowFile(DirectoryListFile());
            GlobalGraph();
            continue;
        }
        word = luma::UpCase(word);
        if (!word.empty() && word != "*") word += "*";
        return word;
    }
}

// Offers every directory matching the answer; the accepted one's number, or -1.
std::int32_t ChooseCdDirectory(Target& t) {
    const std::string answer =
        luma::UpCase(ComReadLine("Directoy to install to:", t.LastDirAnswer, 30, 0, SharedInput));
    if (!CallGoesOn() || HasEsc(answer)) return -1;
    t.LastDirAnswer = answer;
    ::DirCfg dir{};
    for (std::int32_t k = 0; ReadDir(dir, k) && CallGoesOn(); ++k) {
        if (!WildMatch(luma::UpCase(dir.DirName.str()), answer + "*")) continue;
        if (ComReadKey("Install to " + dir.DirName.str() + "? ", 'Y', "YesNo", 0) == 'Y') return dir.DirNo;
    }
    return -1;
}

enum class Outcome { Next, Quit };

// Installs one file of the table; Quit when the sysop ends the install.
Outcome InstallOne(FileTableEntry& f, std::size_t position, const std::string& folder, const std::string& descFile,
                   Target& t) {
    std::string name = f.Name;
    if (f.NameUsed) {
        for (;;) {
            // The console alone shows which file the question is about.
            ConWriteln(IntToStr(static_cast<std::int32_t>(position)));
            ConWriteln(name);
            const std::string answer =
                ComReadLine(PadRight(name, 12) + " name already used, rename: ", name, 12, 0, SharedInput);
            if (!CallGoesOn() || answer.empty() || HasEsc(answer)) return Outcome::Next;
            ::DirEntry other{};
            if (AreaHasName(answer, other)) continue;
            // The new name must stay a file of this folder, and not one that is there.
            if (!PlainName(answer) || !plat::FindFileNoCase(folder, answer).empty()) continue;
            if (!RenameFile(folder + "/" + name, folder + "/" + answer)) return Outcome::Next;
            name = answer;
            break;
        }
    }
    ::DirEntry e{};
    e.FileName = EntryFileName(name);
    const plat::LocalDateTime now = plat::LocalNow();
    e.Uploaded = {static_cast<std::uint16_t>(now.Year), static_cast<std::uint8_t>(now.Month),
                  static_cast<std::uint8_t>(now.Day), static_cast<std::uint8_t>(now.Hour),
                  static_cast<std::uint8_t>(now.Minute)};
    const std::int64_t size = FileLength(folder + "/" + name);
    e.FileSize = static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, std::numeric_limits<std::int32_t>::max()));
    e.Uploader = CurrentUserRecNo;
    e.EntryDirNo = t.DirNo;

    const std::string line1 =
        ComReadLine(ListLineText(e, 4), DescriptionFromFile(descFile, name).substr(0, 55), 55, 0, SharedInput);
    std::string line2;
    if (!line1.empty() && !HasEsc(line1)) line2 = ComReadLine(ListLineText(e, 5), "", 55, 0, SharedInput);
    if (!CallGoesOn()) return Outcome::Quit;
    if (HasEsc(line1) || HasEsc(line2)) {
        if (ComReadKey("Exit install? ", 'N', "YesNo", 0) != 'N') return Outcome::Quit;
        return Outcome::Next;
    }
    if (line1.empty()) return Outcome::Next;
    e.Desc1 = line1;
    e.Desc2 = line2;
    if (t.CdNo != 0) {
        const std::int32_t dirNo = ChooseCdDirectory(t);
        if (dirNo < 0) return Outcome::Next;
        e.EntryDirNo = dirNo;
        e.CdNo = t.CdNo;
        e.CdPath = (t.PathOnCd.empty() ? name : t.PathOnCd + "\\" + name).substr(0, 60);
    }
    // Another file of the folder may have taken the name meanwhile (a name that
    // differs only in case): never a second entry of one name.
    ::DirEntry already{};
    if (AreaHasName(name, already)) return Outcome::Next;
    AddDirEntry(e);
    return Outcome::Next;
}

// Works through the table of one folder; false when the sysop ended the install.
bool ProcessTable(std::vector<FileTableEntry>& table, const std::string& folder, const std::string& descFile,
                  Target& t) {
    ComPrintln("");
    ComPrintln("Enter descriptions as prompted...");
    ComPrintln("  no description = skip this file");
    ComPrintln("  <Esc>          = quit install (also to skip rename questions)");
    ComPrintln("");
    LineCount = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Installed) continue;
        LineCount = 0;
        if (!CallGoesOn() || !OutputOn) return false;
        if (InstallOne(table[i], i + 1, folder, descFile, t) == Outcome::Quit) return false;
    }
    return true;
}

// Scans one folder and installs its files, a table of at most kFileTableSize names
// at a time; false when the sysop ended the install.
bool InstallFolder(const std::string& shownName, const std::string& folder, const std::string& descFile, Target& t) {
    ComPrintln("Scanning " + shownName + " ...");
    const std::vector<std::string> names = InstallableNames(folder, MainCfg.DescFileName.view());
    ComPrintln("Directory contains " + IntToStr(static_cast<std::int32_t>(names.size())) + " file(s).");
    for (std::size_t from = 0; from < names.size() || from == 0; from += kFileTableSize) {
        std::vector<FileTableEntry> table;
        for (std::size_t i = from; i < names.size() && i < from + kFileTableSize; ++i) table.push_back({names[i]});
        ComPrintln("Checking for pre-installed...");
        MarkPreinstalled(table, t.CdNo != 0 ? -1 : t.DirNo);
        if (!ProcessTable(table, folder, descFile, t)) return false;
        if (names.empty()) break;
    }
    return true;
}

// Asks the description file's name and keeps it in the main configuration.
bool AskDescriptionFile() {
    const std::string answer = ComReadLine("Description file: ", MainCfg.DescFileName.str(), 60, 0, SharedInput);
    if (!CallGoesOn() || HasEsc(answer)) return false;
    LoadConfig(MainCfg, NodeCfg, NodeNumber);
    MainCfg.DescFileName = answer.substr(0, 12);
    SaveConfig(NodeNumber, NodeCfg, MainCfg);
    return true;
}

// The description file of a folder: a file of the folder itself, found in any case.
std::string DescriptionFileIn(const std::string& folder) {
    const std::string want = MainCfg.DescFileName.str();
    if (!PlainName(want)) return {};
    const std::string found = plat::FindFileNoCase(folder, want);
    return folder + "/" + (found.empty() ? want : found);
}

void NormalInstall() {
    const std::string mask = AskDirectoryMask();
    if (mask.empty() || !AskDescriptionFile()) return;
    ::DirCfg dir{};
    for (std::int32_t k = 0; ReadDir(dir, k); ++k) {
        if (!CallGoesOn() || !OutputOn) break;
        if (!WildMatch(luma::UpCase(dir.DirName.str()), mask)) continue;
        Target t;
        t.DirNo = dir.DirNo;
        const std::string folder = dir.DirPath.str();
        if (!InstallFolder(dir.DirName.str(), folder, DescriptionFileIn(folder), t)) break;
    }
}

void CdromInstall() {
    const char letter = static_cast<char>(MainCfg.CdromDrives[0]);
    const std::string deflt = (letter >= 'A' && letter <= 'Z' ? std::string(1, letter) : std::string("D")) + ":\\";
    const std::string typed = luma::UpCase(ComReadLine("Enter disk directory: ", deflt, 60, 0, SharedInput));
    if (!CallGoesOn() || typed.empty() || HasEsc(typed)) return;
    if (typed.size() < 2 || typed[1] != ':') {
        ComPrintln("Drive letter required!");
        return;
    }
    const std::string folder = CdromFolder(typed);
    if (folder.empty() || !DirExists(folder)) {
        ComPrintln("Directory not found!");
        return;
    }
    std::uint8_t cdNo = 0;
    for (std::uint8_t n = 1; n <= 8; ++n)
        if (luma::UpCaseChar(MainCfg.CdromDrives[n - 1]) == static_cast<unsigned char>(typed[0])) cdNo = n;
    if (cdNo == 0) {
        ComPrintln("No CD with that drive letter installed!");
        return;
    }
    if (!AskDescriptionFile()) return;
    const std::string descTyped = luma::UpCase(ComReadLine("Description directory: ", typed, 60, 0, SharedInput));
    if (!CallGoesOn() || HasEsc(descTyped)) return;
    std::string descFolder = descTyped.empty() || descTyped == typed ? folder : CdromFolder(descTyped);
    if (descFolder.empty()) descFolder = folder;
    Target t;
    t.CdNo = cdNo;
    // The path on the CD as the disc spells it (the answer is in capitals; Linux tells
    // the cases apart), with backslashes between its folders.
    const std::string drive = SystemDir + "/DRIVES/" + std::string(1, typed[0]);
    t.PathOnCd = folder.size() > drive.size() + 1 ? folder.substr(drive.size() + 1) : std::string();
    for (char& c : t.PathOnCd)
        if (c == '/') c = '\\';
    InstallFolder(typed, folder, DescriptionFileIn(descFolder), t);
}

}  // namespace

std::vector<std::string> InstallableNames(const std::string& path, std::string_view descFileName) {
    std::vector<std::string> names;
    const std::string desc = luma::UpCase(descFileName);
    for (const plat::DirListEntry& e : plat::ListDirectory(path)) {
        if (e.Directory || e.Hidden || !PlainName(e.Name)) continue;
        if (luma::UpCase(e.Name) == desc) continue;
        if (!FileExists(path + "/" + e.Name)) continue;  // a link to a folder, or gone
        names.push_back(e.Name);
    }
    return names;
}

void MarkPreinstalled(std::vector<FileTableEntry>& table, std::int32_t dirNo) {
    for (FileTableEntry& f : table) {
        ::DirEntry e{};
        if (!AreaHasName(f.Name, e)) continue;
        const std::int32_t entryDir = e.EntryDirNo;
        if ((dirNo >= 0 && entryDir == dirNo) || e.CdNo != 0) f.Installed = true;
        else f.NameUsed = true;
    }
}

std::string DescriptionFromFile(const std::string& descFile, std::string_view name) {
    if (descFile.empty()) return {};
    std::ifstream in(descFile, std::ios::binary);
    const std::string want = luma::UpCase(name);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto blank = line.find(' ');
        if (luma::UpCase(line.substr(0, blank)) != want) continue;
        if (blank == std::string::npos) return {};
        const std::string rest = line.substr(blank + 1);
        const auto first = rest.find_first_not_of(" \t");
        if (first == std::string::npos) return {};
        return rest.substr(first, rest.find_last_not_of(" \t") - first + 1);
    }
    return {};
}

std::string CdromFolder(std::string_view typed) {
    if (typed.size() < 2 || typed[1] != ':') return {};
    const char letter = static_cast<char>(luma::UpCaseChar(static_cast<unsigned char>(typed[0])));
    if (letter < 'A' || letter > 'Z') return {};
    std::string folder = SystemDir + "/DRIVES/" + std::string(1, letter);
    std::string rest(typed.substr(2));
    for (std::size_t from = 0; from < rest.size();) {
        const std::size_t end = std::min(rest.find_first_of("\\/", from), rest.size());
        const std::string part = rest.substr(from, end - from);
        from = end + 1;
        if (part.empty()) continue;
        if (part == "." || part == "..") return {};
        // A folder typed in capitals is found in whatever case it has on the disc.
        std::string found = part;
        for (const plat::DirListEntry& e : plat::ListDirectory(folder))
            if (e.Name != "." && luma::UpCase(e.Name) == luma::UpCase(part)) {
                found = e.Name;
                break;
            }
        folder += "/" + found;
    }
    return folder;
}

void InstallFiles() {
    Trace("Sysop.InstallFiles");
    const char type = ComReadKey("Install type? ", 'N', "NormalCdrom", 0);
    if (type == 'N') NormalInstall();
    else if (type == 'C') CdromInstall();
    OutputOn = true;
}

}  // namespace node
