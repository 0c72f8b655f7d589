// The full-screen file editor: the chosen entries ten at a time, two rows each, with
// the current one and the marked ones in their own list-line forms.
#include <string>
#include <vector>

#include "common/text_case.h"
#include "node/config/editor_screen.h"
#include "node/control/node_state.h"
#include "node/fileareas/list_lines.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/files/dir_maintenance.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/sysop/file_commands.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/key_source.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/dir_list.h"

namespace node {
namespace {

// Items per page, two rows each: a page fills rows 2 to 21, between the bars on rows 1 and 23.
constexpr int kPageRows = 10;

bool HasEsc(std::string_view s) { return s.find('\x1B') != std::string_view::npos; }
constexpr std::uint8_t kDescColumn = 24;

// One chosen entry: its place in the directory file, its name, and the two flags.
struct ListItem {
    // Passed with Name to RereadEntry before each action, so every action works on the entry as it
    // is stored now.
    std::int32_t RecNo = 0;
    std::string Name;
    bool Marked = false;
    // Set the first time the item is edited or erased, so ChangedCount counts each item only once.
    bool Changed = false;
};

// Top starts at 0 and moves only by 8, never below 0, so it stays a multiple of 8; Current stays
// within Top to Top + 9 and, when there are items, below Items.size().
struct Editor {
    std::string DirMask, FileMask;
    std::vector<ListItem> Items;
    int Top = 0;      // the item at the top of the page
    int Current = 0;  // the current item
    // Deleted is a net count (restoring an erased item takes one off); ChangedCount counts
    // distinct items; Moved counts entries whose move was stored.
    std::int32_t Deleted = 0, ChangedCount = 0, Moved = 0;
};

// Drops chosen entries that cannot be read and returns to the first item, because a move may leave
// the list shorter.
void BuildList(Editor& ed) {
    ed.Items.clear();
    for (const std::int32_t recNo : ChosenEntries(ed.DirMask, ed.FileMask)) {
        ::DirEntry e{};
        if (ReadDirEntry(e, recNo)) ed.Items.push_back({recNo, e.FileName.str()});
    }
    ed.Top = ed.Current = 0;
}

std::string Bar(std::string_view text) { return "\x1B[41;37;1m" + PadRight(text, 78) + "\x1B[0m"; }

void DrawItem(const Editor& ed, int index) {
    // Two rows per item below the title bar: with Top 8, item 13 takes rows 12 and 13.
    const int row = 2 + 2 * (index - ed.Top);
    const auto y1 = static_cast<std::uint8_t>(row), y2 = static_cast<std::uint8_t>(row + 1);
    ComGotoXY(1, y1);
    // Both rows are cleared first, so an index past the end or an entry that cannot be reread
    // leaves a blank slot.
    ComPrint("\x1B[0m\x1B[K");
    ComGotoXY(1, y2);
    ComPrint("\x1B[K");
    if (index >= static_cast<int>(ed.Items.size())) return;
    const ListItem& item = ed.Items[static_cast<std::size_t>(index)];
    ::DirEntry e{};
    if (!RereadEntry(e, item.RecNo, item.Name)) return;
    // The current form wins over the marked one: forms 14/15 for the current item, 24/25 for a
    // marked one, and 4/5 otherwise.
    const int base = index == ed.Current ? 10 : item.Marked ? 20 : 0;
    ComGotoXY(1, y1);
    ComPrint(ListLineText(e, base + 4) + PadRight(e.Desc1.str(), 55) + "\x1B[0m");
    ComGotoXY(1, y2);
    ComPrint(ListLineText(e, base + 5) + PadRight(e.Desc2.str(), 55) + "\x1B[0m");
}

void DrawStatus(const Editor& ed) {
    std::string dirName;
    if (!ed.Items.empty()) {
        ::DirEntry e{};
        ::DirCfg dir{};
        const ListItem& item = ed.Items[static_cast<std::size_t>(ed.Current)];
        // The name stays blank for an empty list or when either lookup fails.
        if (RereadEntry(e, item.RecNo, item.Name) && DirectoryOf(e.EntryDirNo, dir)) dirName = dir.DirName.str();
    }
    ComGotoXY(1, 24);
    ComPrint("\x1B[0mDirectory: " + dirName + "\x1B[K");
}

void DrawPage(const Editor& ed) {
    for (int i = 0; i < kPageRows; ++i) DrawItem(ed, ed.Top + i);
    DrawStatus(ed);
}

void DrawScreen(const Editor& ed) {
    ComClrScr();
    ComGotoXY(1, 1);
    ComPrint(Bar(" Pins & Wires Fullscreen File Editor"));
    ComGotoXY(1, 23);
    ComPrint(Bar(" Action: Esc, Space, D escription, E rase, M ove"));
    DrawPage(ed);
}

void MoveUp(Editor& ed) {
    if (ed.Current == 0) return;
    // Up from the top row turns back eight items: Top 8, Current 8 gives Top 0, Current 7, so two
    // items of the old page stay on screen.
    if (ed.Current == ed.Top) {
        ed.Top = std::max(0, ed.Top - 8);
        ed.Current = ed.Top + 7;
        DrawPage(ed);
        return;
    }
    --ed.Current;
    DrawItem(ed, ed.Current + 1);
    DrawItem(ed, ed.Current);
    DrawStatus(ed);
}

void MoveDown(Editor& ed) {
    if (ed.Current + 1 >= static_cast<int>(ed.Items.size())) return;
    // Down from the bottom row turns forward eight items: Top 0, Current 9 gives Top 8, Current
    // 10, and items 8 and 9 stay on screen.
    if (ed.Current - ed.Top == kPageRows - 1) {
        ed.Top += 8;
        ed.Current = ed.Top + 2;
        DrawPage(ed);
        return;
    }
    ++ed.Current;
    DrawItem(ed, ed.Current - 1);
    DrawItem(ed, ed.Current);
    DrawStatus(ed);
}

void CountChanged(Editor& ed, ListItem& item) {
    if (!item.Changed) ++ed.ChangedCount;
    item.Changed = true;
}

void EditDescription(Editor& ed) {
    ListItem& item = ed.Items[static_cast<std::size_t>(ed.Current)];
    ::DirEntry e{};
    // The item counts as changed once its entry is reread, whether or not the edit below is
    // stored.
    if (!RereadEntry(e, item.RecNo, item.Name)) return;
    CountChanged(ed, item);
    const int row = 2 + 2 * (ed.Current - ed.Top);
    const std::string line1 = EditText(kDescColumn, static_cast<std::uint8_t>(row), e.Desc1.str(), 55);
    const std::string line2 = EditText(kDescColumn, static_cast<std::uint8_t>(row + 1), e.Desc2.str(), 55);
    // The entry is read again after typing, so the update starts from the entry as it is stored
    // then and changes only the descriptions; an Esc in either line drops both.
    if (!HasEsc(line1) && !HasEsc(line2) && RereadEntry(e, item.RecNo, item.Name)) {
        e.Desc1 = line1;
        e.Desc2 = line2;
        UpdateDirEntry(e);
    }
    DrawItem(ed, ed.Current);
}

void ToggleErased(Editor& ed) {
    ListItem& item = ed.Items[static_cast<std::size_t>(ed.Current)];
    ::DirEntry e{};
    if (!RereadEntry(e, item.RecNo, item.Name)) return;
    CountChanged(ed, item);
    // Deleted moves with the flag, so erasing an item and then restoring it leaves the count as it
    // was.
    e.EntryFlags = static_cast<std::uint8_t>(e.EntryFlags ^ DIRENTRY_DELETED);
    ed.Deleted += (e.EntryFlags & DIRENTRY_DELETED) ? 1 : -1;
    UpdateDirEntry(e);
    DrawItem(ed, ed.Current);
}

// Moves one marked entry's file to the destination; the entry follows only when its
// file went (or it lives on a CD-ROM, whose files stay where they are).
bool MoveEntry(::DirEntry& e, const ::DirCfg& to) {
    // Only a disk file is copied; an entry on a CD-ROM just takes the new directory number.
    if (e.CdNo == 0) {
        ::DirCfg from{};
        if (!DirectoryOf(e.EntryDirNo, from)) return false;
        const std::string name = plat::FindFileNoCase(from.DirPath.str(), e.FileName.view());
        if (name.empty()) return false;
        const std::string src = from.DirPath.str() + "/" + name, dst = to.DirPath.str() + "/" + name;
        ComPrint("Moving " + src + " to " + dst);
        // A file of that name in the destination is never overwritten.
        if (src == dst || !plat::FindFileNoCase(to.DirPath.str(), name).empty() || !CopyFile(src, dst)) {
            ComPrintln(" - not moved!");
            return false;
        }
        // The source is removed only after the copy has succeeded.
        DeleteFile(src);
        ComPrintln(".");
    }
    e.EntryDirNo = to.DirNo;
    return UpdateDirEntry(e);
}

// "M": true when files were moved (the list is then built anew).
bool MoveMarked(Editor& ed) {
    ComGotoXY(1, 24);
    // The answer works as a prefix: "GAM" offers each directory whose name starts with GAM, one
    // after another.
    const std::string answer = luma::UpCase(ComReadLine("Enter destination directory: \x1B[K", "", 80, 0, EditorInput));
    if (!answer.empty() && !HasEsc(answer) && CallGoesOn()) {
        ::DirCfg dir{};
        for (std::int32_t k = 0; ReadDir(dir, k) && CallGoesOn(); ++k) {
            if (!WildMatch(luma::UpCase(dir.DirName.str()), answer + "*")) continue;
            ComGotoXY(1, 24);
            // Any answer but Y goes on to the next matching directory; the first Y moves the
            // marked files and ends the search.
            if (ComReadKey("Move marked files to " + dir.DirName.str() + " (Y/N)? \x1B[K", 'N', "NoYes", 0) != 'Y')
                continue;
            ComClrScr();
            for (const ListItem& item : ed.Items) {
                LineCount = 0;
                ::DirEntry e{};
                if (item.Marked && RereadEntry(e, item.RecNo, item.Name) && MoveEntry(e, dir)) ++ed.Moved;
            }
            // Rebuilding the list loses the marks, the changed flags and the page position, but
            // the counters keep their values.
            BuildIndexes();
            BuildList(ed);
            return true;
        }
    }
    ComGotoXY(1, 25);
    ComPrint("\x1B[K");
    DrawStatus(ed);
    return false;
}

}  // namespace

void FileEditor() {
    Trace("Sysop.FileEditor");
    EditorInput = SharedInput;
    EditorInput.TimeChecks = TimeChecksNoMessages;
    Editor ed;
    if (!AskFileMasks("Enter directory mask of directories to classify files in: ",
                      "Enter file mask of file(s) to classify: ", ed.DirMask, ed.FileMask))
        return;
    BuildList(ed);
    DrawScreen(ed);
    bool escaped = false;
    for (;;) {
        std::uint8_t key = 0;
        bool extended = false;
        if (!WaitKey(key, extended) || !CallGoesOn()) break;
        LineCount = 0;
        // Esc must be pressed twice in a row to leave; any other key in between resets this.
        if (!extended && key == KeyEscape) {
            if (escaped) break;
            escaped = true;
            continue;
        }
        escaped = false;
        if (extended && key == KeyUp) MoveUp(ed);
        else if (extended && key == KeyDown) MoveDown(ed);
        else if (extended || ed.Items.empty()) continue;
        else if (key == ' ') {
            ListItem& item = ed.Items[static_cast<std::size_t>(ed.Current)];
            item.Marked = !item.Marked;
            DrawItem(ed, ed.Current);
        } else {
            const char k = static_cast<char>(luma::UpCaseChar(key));
            if (k == 'D') EditDescription(ed);
            else if (k == 'E') ToggleErased(ed);
            else if (k == 'M' && MoveMarked(ed)) DrawScreen(ed);
        }
        ComGotoXY(75, 24);
    }
    ComPrint("\x1B[0m");
    ComClrScr();
    ComPrintln("FSFE Exited, " + IntToStr(ed.Deleted) + "/" + IntToStr(ed.ChangedCount) + "/" + IntToStr(ed.Moved) +
               " file(s) deleted/changed/moved!");
    ComPrintln("");
    if (ed.Deleted > 0 && CallGoesOn()) RemoveDeletedEntries();
}

}  // namespace node
