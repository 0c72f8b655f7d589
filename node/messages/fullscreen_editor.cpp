#include "node/messages/fullscreen_editor.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "node/control/node_state.h"
#include "node/global/header_lines.h"
#include "node/global/language_file.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/messages/carbon_copies.h"
#include "node/messages/editor_keys.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_save.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_source.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

constexpr std::uint32_t KeyPollMs = 5;
constexpr std::uint8_t StatusRow = 5;
constexpr std::uint8_t FirstTextRow = 6;
constexpr std::uint8_t LastScreenRow = 24;

// The editor's run: the window's first display line and the minute shown in the header.
struct EditorRun {
    std::size_t Top = 0;
    std::uint8_t ShownMinute = 0;
};
EditorRun Run;

// Keys applied at most before the screen is brought up to date.
constexpr int KeysPerUpdate = 4096;

// A key that cannot act rings the bell once with the next screen update, however
// many such keys a paste brought.
bool BellDue = false;
void Bell() { BellDue = true; }
void RingBell() {
    if (BellDue) EditorBell();
    BellDue = false;
}

bool Separator(std::uint8_t c) { return c == ' ' || c == '\r'; }

// Every display line of the text; the end of a text that ends in a line break (or is
// empty) is a line of its own, where the cursor can stand.
std::vector<DisplayLine> AllLines() {
    const auto text = MsgBuffer.Bytes();
    std::vector<DisplayLine> lines;
    std::size_t pos = 0;
    for (;;) {
        const DisplayLine l = NextDisplayLine(text, pos);
        lines.push_back(l);
        if (l.Next >= text.size()) {
            if (l.Next > l.Start + l.Length) lines.push_back(DisplayLine{text.size(), 0, text.size()});
            return lines;
        }
        pos = l.Next;
    }
}

// The line the edit position is on.
std::size_t CursorLine(const std::vector<DisplayLine>& lines) {
    std::size_t i = 0;
    while (i + 1 < lines.size() && lines[i + 1].Start <= MsgBuffer.EditPos) ++i;
    return i;
}

std::size_t LineEnd(const DisplayLine& l) { return l.Start + l.Length; }

void StatusLine() {
    ComGotoXY(1, StatusRow);
    ComPrint(SystemText(420) + "\x1B[0m");
}

// The text up to width visible columns (escape sequences pass whole), so that a
// header line never runs into the screen's last column and wraps.
std::string FitRow(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size() && shown < width; ++i) {
        out += text[i];
        if (text[i] == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t j = i + 1;
            while (j + 1 < text.size() && !std::isalpha(static_cast<unsigned char>(text[j + 1]))) ++j;
            ++j;
            out.append(text.substr(i + 1, j - i));
            i = j;
        } else {
            ++shown;
        }
    }
    return out;
}

// Header line n at screen row.
void PrintHeaderLine(int n, std::uint8_t row) {
    ComGotoXY(1, row);
    ComPrint("\x1B[0m\x1B[K" + FitRow(HeaderLine(n, MsgBuffer.Header), DisplayWidth) + "\x1B[0m");
}

void HeaderLines() {
    for (int line = 2; line <= 5; ++line) PrintHeaderLine(line, static_cast<std::uint8_t>(line - 1));
}

// Moves the window so that the cursor's line is inside it, fills the screen table,
// sends the rows that changed and puts the cursor in place.
void UpdateScreen() {
    const auto lines = AllLines();
    const std::size_t cursor = CursorLine(lines);
    if (cursor < Run.Top) Run.Top = cursor;
    if (cursor >= Run.Top + EditRows) Run.Top = cursor - (EditRows - 1);
    const auto text = MsgBuffer.Bytes();
    for (int r = 0; r < EditRows; ++r) {
        ScreenRow& row = MsgBuffer.Screen[static_cast<std::size_t>(r)];
        const std::size_t i = Run.Top + static_cast<std::size_t>(r);
        std::string chars;
        if (i < lines.size()) {
            row.Start = static_cast<std::uint16_t>(lines[i].Start);
            for (std::size_t k = 0; k < lines[i].Length; ++k) {
                const std::uint8_t c = text[lines[i].Start + k];
                chars.push_back(c < 32 ? ' ' : static_cast<char>(c));
            }
        } else {
            row.Start = static_cast<std::uint16_t>(text.size());
        }
        row.Chars = chars;
        ScreenRow& before = MsgBuffer.PrevScreen[static_cast<std::size_t>(r)];
        const std::string_view was = before.Chars.view(), now = row.Chars.view();
        if (was == now) continue;
        std::size_t from = 0;
        while (from < was.size() && from < now.size() && was[from] == now[from]) ++from;
        ComGotoXY(static_cast<std::uint8_t>(from + 1), static_cast<std::uint8_t>(r + FirstTextRow));
        ComPrint(now.substr(from));
        if (now.size() < was.size()) ComPrint("\x1B[K");
        before = row;
    }
    MsgBuffer.CursorRow = static_cast<std::uint8_t>(cursor - Run.Top + 1);
    MsgBuffer.CursorCol = static_cast<std::uint8_t>(MsgBuffer.EditPos - lines[cursor].Start + 1);
    ComGotoXY(MsgBuffer.CursorCol, static_cast<std::uint8_t>(MsgBuffer.CursorRow + StatusRow));
}

// The whole screen anew: header, status line and every text row.
void Redraw() {
    ComClrScr();
    HeaderLines();
    StatusLine();
    MsgBuffer.PrevScreen = ScreenTable{};
    UpdateScreen();
}

// While no key comes: the writing time follows the clock, the header shows its minute.
void Idle() {
    SetWritingTime(MsgBuffer.Header);
    if (MsgBuffer.Header.Written.Minute == Run.ShownMinute) return;
    Run.ShownMinute = MsgBuffer.Header.Written.Minute;
    PrintHeaderLine(3, 2);
    ComGotoXY(MsgBuffer.CursorCol, static_cast<std::uint8_t>(MsgBuffer.CursorRow + StatusRow));
}

void MoveLeft() {
    if (MsgBuffer.EditPos == 0) Bell();
    else --MsgBuffer.EditPos;
}

void MoveRight() {
    if (MsgBuffer.EditPos >= MsgBuffer.Length) Bell();
    else ++MsgBuffer.EditPos;
}

void MoveUp() {
    const auto lines = AllLines();
    const std::size_t i = CursorLine(lines);
    if (i == 0) {
        Bell();
        return;
    }
    const std::size_t column = MsgBuffer.EditPos - lines[i].Start;
    MsgBuffer.EditPos = static_cast<std::uint16_t>(lines[i - 1].Start + std::min(column, lines[i - 1].Length));
}

void MoveDown() {
    const auto lines = AllLines();
    const std::size_t i = CursorLine(lines);
    if (i + 1 >= lines.size()) {
        Bell();
        return;
    }
    const std::size_t column = MsgBuffer.EditPos - lines[i].Start;
    std::size_t to = lines[i + 1].Start + std::min(column, lines[i + 1].Length);
    to = std::clamp<std::size_t>(to, MsgBuffer.EditPos, MsgBuffer.Length);
    MsgBuffer.EditPos = static_cast<std::uint16_t>(to);
}

void WordLeft() {
    std::size_t p = MsgBuffer.EditPos;
    if (p == 0) {
        Bell();
        return;
    }
    const auto& t = MsgBuffer.Text;
    while (p > 0 && Separator(t[p - 1])) --p;
    while (p > 0 && !Separator(t[p - 1])) --p;
    MsgBuffer.EditPos = static_cast<std::uint16_t>(p);
}

void WordRight() {
    std::size_t p = MsgBuffer.EditPos;
    if (p >= MsgBuffer.Length) {
        Bell();
        return;
    }
    const auto& t = MsgBuffer.Text;
    while (p < MsgBuffer.Length && !Separator(t[p])) ++p;
    while (p < MsgBuffer.Length && Separator(t[p])) ++p;
    MsgBuffer.EditPos = static_cast<std::uint16_t>(p);
}

void DeleteRow() {
    const auto lines = AllLines();
    const std::size_t i = CursorLine(lines);
    const std::size_t end = i + 1 < lines.size() ? lines[i + 1].Start : MsgBuffer.Length;
    MsgBuffer.Erase(lines[i].Start, end - lines[i].Start);
    MsgBuffer.EditPos = static_cast<std::uint16_t>(std::min<std::size_t>(lines[i].Start, MsgBuffer.Length));
}

void TypeCharacter(std::uint8_t c) {
    if (!MsgBuffer.InsertMode && MsgBuffer.EditPos < MsgBuffer.Length) MsgBuffer.Erase(MsgBuffer.EditPos, 1);
    if (!MsgBuffer.Insert(MsgBuffer.EditPos, c)) {
        Bell();
        return;
    }
    ++MsgBuffer.EditPos;
}

void ShowHelpScreen() {
    ComClrScr();
    const char letter = CurrentLanguage() != 0 ? CurrentLanguage() : 'E';
    ComShowFile(SystemPaths.MenusDir.str() + "/HELPFSE." + std::string(1, letter));
    std::uint8_t key = 0;
    bool extended = false;
    WaitEditorKey(key, extended, KeyPollMs);
    Redraw();
}

// The file name asked for at the status line (sysop at the console only).
std::string AskFileName(std::string_view prompt, std::string_view suggested) {
    ComGotoXY(1, StatusRow);
    ComPrint("\x1B[1;44m");
    InputOptions o = SharedInput;
    o.CaseMode = CaseAsTyped;
    o.Mask = 0;
    o.TimeChecks = TimeChecksNoMessages;
    return ComReadLine(prompt, suggested, 78, 0, o);
}

// Tells at the status line that the file could not be used, and waits for a key.
void FileRefused(const std::string& name) {
    ComGotoXY(1, StatusRow);
    ComPrint("\x1B[1;41m" + InsertIdx(SystemText(412), name, "&&") + "\x1B[0m\x1B[K");
    std::uint8_t key = 0;
    bool extended = false;
    WaitEditorKey(key, extended, KeyPollMs);
}

void WriteLocalFile() {
    const std::string name = AskFileName("Write file: ", "MESSAGE.OUT");
    if (!name.empty()) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(MsgBuffer.Text.data()), MsgBuffer.Length);
        out.close();
        if (!out) FileRefused(name);
        std::ofstream("MESSAGE.SCR", std::ios::binary)
            .write(reinterpret_cast<const char*>(MsgBuffer.Screen.data()), sizeof(ScreenTable));
    }
    StatusLine();
}

// The text is replaced only by a file that could be read whole (up to the capacity).
void ReadLocalFile() {
    const std::string name = AskFileName("Read file: ", "MESSAGE.IN");
    if (name.empty()) {
        StatusLine();
        return;
    }
    std::ifstream in(name, std::ios::binary);
    std::string text;
    char buf[4096];
    while (in && text.size() < MsgTextCapacity) {
        in.read(buf, sizeof buf);
        text.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    if (!in.is_open() || in.bad()) {
        FileRefused(name);
    } else {
        MsgBuffer.SetText(text);
        MsgBuffer.EditPos = 0;
        Run.Top = 0;
    }
    StatusLine();
}

enum class MenuChoice { Gone, Continue, Save, Drop };

void ShowMenu(int selected) {
    ComGotoXY(1, StatusRow);
    std::string line;
    for (int option = 1; option <= 4; ++option)
        line += SystemText(option == selected ? 420 + option : 430 + option) + "\x1B[0m ";
    ComPrint(line + "\x1B[K");
}

void EditSubject() {
    ComGotoXY(7, 4);
    ComPrint("\x1B[1;40m");
    InputOptions o = SharedInput;
    o.CaseMode = CaseAsTyped;
    o.Mask = 0;
    o.TimeChecks = TimeChecksNoMessages;
    const std::string subject = ComReadLine("", MsgBuffer.Header.Subject.view(), 60, 0, o);
    if (CallGoesOn()) MsgBuffer.Header.Subject = subject;
}

// Options 3 and 4 are confirmed first; the "no" answer means going on editing.
bool Confirmed(int option) {
    ComGotoXY(1, StatusRow);
    ComPrint("\x1B[0m\x1B[K");
    const char answer =
        ComReadKey(SystemText(option == 3 ? 411 : 410), SystemTextChar(40, 1), SystemText(41), 0);
    // A caller gone at the question confirmed nothing.
    return CallGoesOn() && answer != NoAnswer && answer != SystemTextChar(41, 1);
}

// The save menu at the status line.
MenuChoice SaveMenu() {
    int selected = 1;
    for (;;) {
        ShowMenu(selected);
        std::uint8_t key = 0;
        bool extended = false;
        if (!WaitEditorKey(key, extended, KeyPollMs)) return MenuChoice::Gone;
        int chosen = 0;
        if (extended && (key == KeyUp || key == KeyLeft)) selected = selected == 1 ? 4 : selected - 1;
        else if (extended && (key == KeyDown || key == KeyRight)) selected = selected == 4 ? 1 : selected + 1;
        else if (!extended && key == 27) chosen = 1;
        else if (!extended && key == '\r') chosen = selected;
        else if (!extended && key != 0) {
            for (int option = 1; option <= 4; ++option)
                if (UpCase(static_cast<char>(key)) == UpCase(SystemTextChar(430, option))) chosen = option;
        }
        if (chosen == 0) continue;
        if ((chosen == 3 || chosen == 4) && !Confirmed(chosen)) chosen = 1;
        if (!CallGoesOn()) return MenuChoice::Gone;
        if (chosen == 2) {
            EditSubject();
            if (!CallGoesOn()) return MenuChoice::Gone;
            selected = 1;
            continue;
        }
        StatusLine();
        return chosen == 1 ? MenuChoice::Continue : chosen == 3 ? MenuChoice::Save : MenuChoice::Drop;
    }
}

// Saves and shows the new number at row; F2 goes on with the carbon copies.
bool SaveAndTell(::AreaCfg& area, std::uint8_t row, const char* clear, bool copies) {
    ComGotoXY(1, StatusRow);
    ComPrint(clear);
    if (!SaveMessage(area)) return false;
    HeaderLines();
    ComGotoXY(1, row);
    ShowSavedNumber(MsgBuffer.Header.MsgNo);
    if (copies) SendCarbonCopies(area);
    return true;
}

enum class KeyOutcome { Editing, Saved, NotSaved };

// One key of the editor; the screen follows when no more keys wait.
KeyOutcome EditKey(::AreaCfg& area, std::uint8_t key, bool extended) {
    if (extended) {
        switch (key) {
            case KeyLeft: MoveLeft(); break;
            case KeyRight: MoveRight(); break;
            case KeyUp: MoveUp(); break;
            case KeyDown: MoveDown(); break;
            case KeyHome: {
                const auto lines = AllLines();
                MsgBuffer.EditPos = static_cast<std::uint16_t>(lines[CursorLine(lines)].Start);
                break;
            }
            case KeyEnd: {
                const auto lines = AllLines();
                MsgBuffer.EditPos = static_cast<std::uint16_t>(LineEnd(lines[CursorLine(lines)]));
                break;
            }
            case KeyPgUp: {
                const auto lines = AllLines();
                MsgBuffer.EditPos = static_cast<std::uint16_t>(lines[std::min(Run.Top, lines.size() - 1)].Start);
                break;
            }
            case KeyPgDn: {
                const auto lines = AllLines();
                const std::size_t last = std::min(Run.Top + EditRows - 1, lines.size() - 1);
                MsgBuffer.EditPos = static_cast<std::uint16_t>(LineEnd(lines[last]));
                break;
            }
            case KeyCtrlLeft: WordLeft(); break;
            case KeyCtrlRight: WordRight(); break;
            case KeyIns: MsgBuffer.InsertMode = !MsgBuffer.InsertMode; break;
            case KeyDel:
                if (MsgBuffer.EditPos >= MsgBuffer.Length) Bell();
                else MsgBuffer.Erase(MsgBuffer.EditPos, 1);
                break;
            case KeyCtrlEnd: DeleteRow(); break;
            case KeyF1: ShowHelpScreen(); break;
            case KeyF2: return SaveAndTell(area, FirstTextRow, "\x1B[J", true) ? KeyOutcome::Saved : KeyOutcome::NotSaved;
            case KeyAltW:
                if (ComFlagSet(KeyLocal)) WriteLocalFile();
                break;
            case KeyAltR:
                if (ComFlagSet(KeyLocal)) ReadLocalFile();
                break;
            default: break;
        }
    } else if (key == 8) {
        if (MsgBuffer.EditPos == 0) {
            Bell();
        } else {
            --MsgBuffer.EditPos;
            MsgBuffer.Erase(MsgBuffer.EditPos, 1);
        }
    } else if (key == '\r' || key >= 32) {
        TypeCharacter(key);
    } else if (key == 27) {
        switch (SaveMenu()) {
            case MenuChoice::Gone: return KeyOutcome::NotSaved;
            case MenuChoice::Continue: break;
            case MenuChoice::Save:
                return SaveAndTell(area, LastScreenRow, "\x1B[K", false) ? KeyOutcome::Saved : KeyOutcome::NotSaved;
            case MenuChoice::Drop: ComPrint("\x1B[2J"); return KeyOutcome::NotSaved;
        }
    }
    return KeyOutcome::Editing;
}

}  // namespace

bool FullScreenEditor(::AreaCfg& area) {
    Trace("ZMsg.FullScreenEditor");
    MsgBuffer.Screen = ScreenTable{};
    MsgBuffer.PrevScreen = ScreenTable{};
    SetWritingTime(MsgBuffer.Header);
    Run = EditorRun{};
    Run.ShownMinute = MsgBuffer.Header.Written.Minute;
    MsgBuffer.EditPos = 0;
    Redraw();
    for (;;) {
        std::uint8_t key = 0;
        bool extended = false;
        LineCount = 0;
        if (!WaitEditorKey(key, extended, KeyPollMs, &Idle)) return false;
        if (ComFlagSet(SysopBreak)) {
            // A warning or the sysop wrote over the screen.
            SetComFlag(SysopBreak, false);
            Redraw();
        }
        // Keys typed ahead (a paste) are all applied before the screen is brought up
        // to date once, so a long paste costs about what its text costs.
        for (int applied = 1;; ++applied) {
            const bool dialogue = extended ? (key == KeyF1 || key == KeyF2 || key == KeyAltW || key == KeyAltR)
                                           : key == 27;
            if (dialogue && applied > 1) {
                // What was typed before it shows first.
                RingBell();
                UpdateScreen();
            }
            const KeyOutcome outcome = EditKey(area, key, extended);
            if (outcome != KeyOutcome::Editing) return outcome == KeyOutcome::Saved;
            if (applied >= KeysPerUpdate || !ComGetKey(key, extended)) break;
        }
        RingBell();
        UpdateScreen();
    }
}

}  // namespace node
