/*
 * Implements the sysop's per-file commands on the current area. A command first gets a directory
 * mask and a file mask, collects the record numbers of the matching entries across all
 * directories, then handles the records one at a time. Each record is read again and shown. Only
 * after the sysop confirms with Enter is it looked up once more with RereadEntry and changed,
 * because records can move meanwhile. CallGoesOn is checked throughout, so an ended call stops
 * every loop.
 */
#include "node/sysop/file_commands.h"

#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/fileareas/list_lines.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/files/dir_maintenance.h"
#include "node/global/command_input.h"
#include "node/global/graphics_switches.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/sysop/install_files.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/key_source.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/dir_list.h"

namespace node {
namespace {

// An ESC in a line read from the sysop is treated by EditDescriptions as a wish to leave the
// editing of that file.
bool HasEsc(std::string_view s) { return s.find('\x1B') != std::string_view::npos; }

std::string MaskWord(std::string_view prompt) {
    // A word already typed on the command line is used first; the prompt is shown and a new line
    // read only when none is waiting.
    std::string word = TakeWord();
    if (word.empty()) {
        GetCom(prompt, 0);
        word = TakeWord();
    }
    return word;
}

// Waits for one key of the sysop; 0 when the call ends first.
char WaitOneKey() {
    for (;;) {
        std::uint8_t key = 0;
        bool extended = false;
        // Extended keys are ignored as well, so only ordinary keys end the wait.
        if (ComGetKey(key, extended)) {
            // The line feed or NUL a terminal sends after Enter is no key of its own.
            if (!extended && key != '\n' && key != 0) return static_cast<char>(key);
            continue;
        }
        // When no key is waiting, the call is checked before waiting briefly again, so an ended
        // call returns 0 instead of blocking.
        if (!CallGoesOn()) return 0;
        WaitForKeys(10);
    }
}

// Enter saves (true), any other key skips.
bool EnterConfirms(std::string_view prompt) {
    ComPrint(prompt);
    const char key = WaitOneKey();
    // Only CR counts as Enter, so 0 from an ended call means skip.
    return key == '\r';
}

}  // namespace

bool AskFileMasks(std::string_view dirPrompt, std::string_view filePrompt, std::string& dirMask,
                  std::string& fileMask) {
    for (;;) {
        dirMask = MaskWord(dirPrompt);
        // A "?" shows the directory list and asks again. The loop also ends when the call has
        // ended.
        if (dirMask != "?" || !CallGoesOn()) break;
        MenusGraph();
        // The list file's name is built from the bullets directory, "DIRS" with the area's file
        // code, and the user's language character as the extension.
        ComShowFile(SystemPaths.BulletsDir.str() + "/DIRS" + CurrentArea.Area.FileCode.str() + "." +
                    std::string(1, UserLanguage()));
        GlobalGraph();
    }
    dirMask = luma::UpCase(dirMask);
    if (dirMask.empty()) return false;
    // Example: "GAM" becomes "GAM*" and so selects every directory name starting with GAM, while
    // "*" is left as it is.
    if (dirMask != "*") dirMask += "*";
    fileMask = luma::UpCase(MaskWord(filePrompt));
    return !fileMask.empty();
}

std::vector<std::int32_t> ChosenEntries(const std::string& dirMask, const std::string& fileMask) {
    std::vector<std::int32_t> chosen;
    ::DirCfg dir{};
    // When the call ends during the scan, the positions found so far are returned.
    for (std::int32_t k = 0; ReadDir(dir, k) && CallGoesOn(); ++k) {
        // Directory and file names are upper-cased before matching the upper-cased masks, so
        // matching ignores case.
        if (!WildMatch(luma::UpCase(dir.DirName.str()), dirMask)) continue;
        ComPrintln("Scanning " + dir.DirName.str() + " ...");
        LineCount = 0;
        ScanDirectory(dir, [&](const ::DirEntry& e) {
            // Only record numbers are kept, so each entry is read fresh when its turn comes.
            if (WildMatch(luma::UpCase(e.FileName.str()), fileMask)) chosen.push_back(e.RecNo);
            return true;
        });
    }
    return chosen;
}

bool RereadEntry(::DirEntry& entry, std::int32_t recNo, const std::string& name) {
    ::DirEntry e{};
    // Fast path: the record is still at its old position with the same name.
    if (ReadDirEntry(e, recNo) && e.FileName.str() == name) {
        entry = e;
        return true;
    }
    e = ::DirEntry{};
    // Otherwise the entry is searched for by file name alone, and FindDirEntry fills e when it
    // finds one.
    e.FileName = name;
    if (!FindDirEntry(e)) return false;
    entry = e;
    return true;
}

bool DirectoryOf(std::int32_t dirNo, ::DirCfg& dir) {
    ::DirCfg d{};
    d.DirNo = static_cast<std::uint16_t>(dirNo);
    std::int32_t recNo = 0;
    if (!FindDirByNo(d, recNo)) return false;
    dir = d;
    return true;
}

std::string DefaultDescription(const ::DirEntry& entry) {
    ::DirCfg dir{};
    if (!DirectoryOf(entry.EntryDirNo, dir)) return {};
    const std::string want = MainCfg.DescFileName.str();
    // A configured name containing "/" is refused, so the lookup stays inside the entry's own
    // directory.
    if (want.empty() || want.find('/') != std::string::npos) return {};
    const std::string found = plat::FindFileNoCase(dir.DirPath.str(), want);
    if (found.empty()) return {};
    // Cut to 55 characters, the same width as the description fields that EditDescriptions reads.
    return DescriptionFromFile(dir.DirPath.str() + "/" + found, entry.FileName.view()).substr(0, 55);
}

void RemoveDeletedEntries() {
    const char fromDisk = ComReadKey("Remove deleted files from disk? ", 'N', "NoYes", 0);
    if (fromDisk == NoAnswer) return;
    // Indexes are rebuilt only when the removal reports success.
    if (RemKilledFiles(fromDisk == 'Y')) BuildIndexes();
}

void EditDescriptions() {
    Trace("Sysop.EditDescriptions");
    std::string dirMask, fileMask;
    if (!AskFileMasks("Enter directory mask of directories to edit files in: ", "Enter file mask of files to edit: ",
                      dirMask, fileMask))
        return;
    for (const std::int32_t recNo : ChosenEntries(dirMask, fileMask)) {
        LineCount = 0;
        if (!CallGoesOn()) break;
        ::DirEntry e{};
        if (!ReadDirEntry(e, recNo)) continue;
        const std::string name = e.FileName.str();
        std::string line1 = e.Desc1.str(), line2;
        // An empty first line is offered a default taken from the directory's description file.
        if (line1.empty()) line1 = DefaultDescription(e);
        bool quit = false;
        // The loop repeats while the first line is empty, so a description cannot be saved without
        // one. After an ESC the sysop either quits or line1 is cleared and both lines are asked
        // again.
        do {
            line1 = ComReadLine(ListLineText(e, 4), line1, 55, 0, SharedInput);
            line2.clear();
            // The second line is asked only when the first is non-empty and has no ESC.
            if (!line1.empty() && !HasEsc(line1)) line2 = ComReadLine(ListLineText(e, 5), e.Desc2.str(), 55, 0, SharedInput);
            if (HasEsc(line1) || HasEsc(line2)) {
                // Any answer other than N quits, including NoAnswer.
                if (ComReadKey("Exit install? ", 'N', "YesNo", 0) != 'N') quit = true;
                line1.clear();
            }
        } while (!quit && line1.empty() && CallGoesOn());
        if (quit || !CallGoesOn()) break;
        // The record is looked up again after the confirmation because the sysop may have waited
        // on the prompt for a long time.
        if (EnterConfirms("\x1B[0mEnter to save another key to skip ... ") && RereadEntry(e, recNo, name)) {
            e.Desc1 = line1;
            e.Desc2 = line2;
            UpdateDirEntry(e);
            ComPrintln("saved!");
        } else {
            ComPrintln("skipped!");
        }
    }
    // Every path out of the loop reaches this point, including the break paths.
    OutputOn = true;
}

void DeleteFiles() {
    Trace("Sysop.DeleteFiles");
    // The count of marked entries runs across every round of masks, because the purge is offered
    // only once, at the end.
    std::int32_t marked = 0;
    // Rounds repeat until a mask comes back empty, so pressing Enter at the directory prompt ends
    // the command.
    for (;;) {
        std::string dirMask, fileMask;
        if (!AskFileMasks("Enter directory mask of directories to delete files in: ",
                          "Enter file mask of file to delete: ", dirMask, fileMask))
            break;
        for (const std::int32_t recNo : ChosenEntries(dirMask, fileMask)) {
            LineCount = 0;
            if (!CallGoesOn()) break;
            ::DirEntry e{};
            if (!ReadDirEntry(e, recNo)) continue;
            FormatListLine(e, 3);
            const std::string name = e.FileName.str();
            if (EnterConfirms("\x1B[0mEnter to delete another key to skip ... ") && RereadEntry(e, recNo, name)) {
                // The entry is only marked deleted here; removal from the directory file, and from
                // disk if chosen, happens in RemoveDeletedEntries.
                MarkDirEntryDeleted(e);
                ++marked;
                ComPrintln("deleted!");
            } else {
                ComPrintln("skipped!");
            }
        }
        OutputOn = true;
        if (!CallGoesOn()) break;
        ComPrintln("Press enter if you do not wish to delete more files");
    }
    // The purge is offered only when something was marked and the call is still on.
    if (marked > 0 && CallGoesOn()) RemoveDeletedEntries();
}

}  // namespace node
