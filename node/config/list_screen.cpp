/*
 * Runs the list screens' key loop: cursor keys go to Select, Del to the confirmed delete, Escape
 * leaves, and other keys go to the subclass's Field. Below the n_ records sits one new row, where
 * Load gives a fresh record and a first Save adds it. Select writes a changed record before moving
 * on, so each visit writes at most once.
 */
#include "node/config/list_screen.h"

#include <algorithm>
#include <random>

#include "node/config/editor_screen.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"

namespace node {

bool ConfirmDelete(const std::string& line, bool& gone) {
    static std::mt19937 rng{std::random_device{}()};
    const char x = static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(rng));
    ComPrint("\x1B[0;1;41m");
    ComBox(12, 11, 61, 14);
    PrintAt(13, 12, line);
    PrintAt(13, 13, std::string(" Press ") + x + " to accept or any other key to abort    ");
    ParkCursor();
    std::uint8_t key = 0;
    bool extended = false;
    gone = !WaitKey(key, extended);
    ComPrint("\x1B[0m");
    // Case does not matter, and an extended key or a lost carrier never confirms.
    return !gone && !extended && UpCase(static_cast<char>(key)) == x;
}

std::string ListScreen::DeleteText(std::int32_t k) { return " About to delete " + PadRight(ListText(k), 31); }

void ListScreen::ShowRow(std::int32_t i, bool highlight) {
    const std::int32_t row = FirstRow + (i - top_);
    if (row < FirstRow || row > LastRow()) return;
    // Only the selected row, once changed, shows the edited copy; index n_ and above show empty.
    const std::string text = highlight && i == k_ && changed_ ? EditedText() : i < n_ ? ListText(i) : "";
    ComGotoXY(3, static_cast<std::uint8_t>(row));
    if (PlainHighlight) {
        ComPrint(std::string(highlight ? "\x1B[0;1;41m" : "\x1B[0m") + PadRight(text, 5) + "\x1B[0m");
        return;
    }
    if (highlight) ComPrint("\x1B[0;1;41m " + PadRight(text, 31) + "\x1B[0m");
    else ComPrint("\x1B[0m " + (i < n_ ? RowColour(i) : std::string()) + PadRight(text, 31) + "\x1B[0m");
}

void ListScreen::ShowList() {
    for (std::int32_t i = top_; i < top_ + Visible(); ++i) {
        // Index n_ itself is drawn by ShowRow as the empty new row; later indexes are blanked.
        if (i > n_) {
            ComGotoXY(3, static_cast<std::uint8_t>(FirstRow + (i - top_)));
            ComPrint("\x1B[0m" + std::string(PlainHighlight ? 5 : 32, ' '));
        } else {
            ShowRow(i, false);
        }
    }
}

void ListScreen::Redraw() {
    DrawScreen();
    ShowList();
    ShowRow(k_, true);
    ShowValues();
    ComGotoXY(35, static_cast<std::uint8_t>(FirstRow + (k_ - top_)));
}

void ListScreen::Restart() {
    n_ = Count();
    // Records past MaxListed are neither shown nor reachable.
    if (MaxListed > 0) n_ = std::min(n_, MaxListed);
    k_ = 0;
    top_ = 0;
    changed_ = false;
    Load(k_);
    Redraw();
}

void ListScreen::Select(std::int32_t k) {
    if (changed_) {
        Save(k_);
        // Saving the new row adds a record, so the list grows and a new row appears below it.
        if (k_ == n_) ++n_;
        changed_ = false;
    }
    // The row left shows the record as it was written.
    ShowRow(k_, false);
    const std::int32_t total = n_ + 1;  // the records and the new row
    // Wraps over the records plus the new row: with n_ = 3, total is 4, so k = -1 gives 3 and k =
    // 4 gives 0.
    k_ = ((k % total) + total) % total;
    bool scrolled = false;
    if (k_ < top_) {
        top_ = k_;
        scrolled = true;
    } else if (k_ >= top_ + Visible()) {
        // Brings the selection to the last visible row: with FirstRow 4, Visible() is 20, so k_ =
        // 20 gives top_ = 1.
        top_ = k_ - Visible() + 1;
        scrolled = true;
    }
    Load(k_);
    if (scrolled) ShowList();
    ShowRow(k_, true);
    ShowValues();
    ComGotoXY(35, static_cast<std::uint8_t>(FirstRow + (k_ - top_)));
}

void ListScreen::Run() {
    Restart();
    std::uint8_t key = 0;
    bool extended = false;
    for (;;) {
        if (!WaitKey(key, extended)) return;  // gone: the edited record is not written
        if (extended && (key == KeyUp || key == KeyDown)) {
            Select(k_ + (key == KeyUp ? -1 : 1));
            continue;
        }
        if (!extended && key == KeyEscape) {
            if (changed_) Save(k_);
            Leave();
            return;
        }
        if (extended && key == KeyDel) {
            if (k_ >= n_) continue;  // the new row
            if (!MayDelete(k_)) {
                ComPrint("\a");
                continue;
            }
            bool gone = false;
            if (ConfirmDelete(DeleteText(k_), gone)) Delete(k_);
            if (gone) return;
            // Counts the records again and selects the first one, whether or not the delete was
            // confirmed.
            Restart();
            continue;
        }
        const FieldResult r = Field(key, extended);
        // A field edit cut short by a lost carrier leaves without writing.
        if (!EditorGoesOn()) return;
        if (r == FieldResult::Ignored) continue;
        changed_ = true;
        if (r == FieldResult::Redraw) {
            Redraw();
        } else {
            ShowRow(k_, true);
            ShowValues();
            ComGotoXY(35, static_cast<std::uint8_t>(FirstRow + (k_ - top_)));
        }
    }
}

}  // namespace node
