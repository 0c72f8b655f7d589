/*
 * Four configuration screens edit the global MainCfg in place, and nothing here saves it. Each
 * Configure function first draws its frame, its labels and the current values. KeyLoop then hands
 * each upper-cased key to that screen's field function. The field function edits the matching
 * member at the same screen position where its value was drawn and reprints only that value, so
 * the Draw step must come first or the other fields stay blank.
 */
#include "node/config/settings_screens.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/user_records.h"
#include "node/config/editor_screen.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/user_access.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/offline/qwk_format.h"
#include "node/offline/qwk_pack.h"
#include "node/support/file_routines.h"
#include "node/support/net_address.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"

namespace node {
namespace {

// Wraps one hotkey character in ANSI bold-on and reset, so a label shows which letter edits it.
std::string Bold(char key) { return std::string("\x1B[1m") + key + "\x1B[0m"; }

// Runs the key loop of a screen: each normal key, upper-cased, goes to field; Escape
// or a lost carrier ends it.
template <typename Field>
void KeyLoop(Field field) {
    std::uint8_t key = 0;
    bool extended = false;
    // The loop ends when WaitKey returns false; extended keys such as cursor or function keys are
    // skipped.
    while (WaitKey(key, extended)) {
        if (extended) continue;
        if (key == KeyEscape) return;
        // The field functions match only upper-case letters, so hotkeys drawn in lower case ('i',
        // 'w', 'o', 'd') still reach their cases.
        field(UpCase(static_cast<char>(key)));
        // EditorGoesOn is checked after every field, so an edit that ended because the carrier was
        // lost closes the screen without waiting for another key.
        if (!EditorGoesOn()) return;
    }
}

// ---- General ------------------------------------------------------------------------

void DrawGeneral() {
    // The ANSI cursor-forward sequence pushes the usage hint to the right-hand side of the title
    // line.
    DrawFrame(" Configure General\x1B[39CUse: Esc Letters");
    ComBox(1, 3, 74, 24);
    PrintAt(12, 4, Bold('B') + "oard name:");
    PrintAt(6, 5, Bold('S') + "ysOp name (you):");
    PrintAt(4, 6, Bold('L') + "ocation of system:");
    PrintAt(5, 7, "Main phone " + Bold('N') + "umber:");
    PrintAt(3, 9, "Max " + Bold('i') + "nactivity time:      seconds");
    PrintAt(3, 10, "Identification " + Bold('w') + "ait:      seconds");
    PrintAt(3, 11, "\x1B[0;1;36mNew users:\x1B[0m");
    PrintAt(10, 12, Bold('A') + "ccess level:");
    PrintAt(12, 13, Bold('T') + "ime limit:");
    PrintAt(8, 14, "All" + Bold('o') + "wed to reg:");
    PrintAt(3, 16, "\x1B[0;1;36mTarnNet:\x1B[0m");
    PrintAt(5, 17, "Network a" + Bold('d') + "dress:");
    PrintAt(5, 18, Bold('U') + "npack limit:      MB");
    PrintAt(3, 20, Bold('Q') + "WK packet name:");
    PrintAt(9, 23, Bold('R') + "esponse time:");
    // Every value starts at column 24, the same column the field editors use, so an edit
    // overwrites the value in place.
    ComPrint(ValueColour);
    PrintAt(24, 4, MainCfg.BoardName.view());
    PrintAt(24, 5, MainCfg.SysOpName.view());
    PrintAt(24, 6, MainCfg.Location.view());
    PrintAt(24, 7, MainCfg.PhoneNumber.view());
    PrintAt(24, 9, IntToStr(MainCfg.InactivityTime));
    // The wait is shown as IdentifyWaitSeconds() and not as the raw field; the 'W' editor also
    // starts from that value.
    PrintAt(24, 10, IntToStr(IdentifyWaitSeconds()));
    PrintAt(24, 12, IntToStr(MainCfg.NewUserLevel));
    PrintAt(24, 13, IntToStr(MainCfg.NewUserTime));
    // "No " carries a trailing space so that toggling from "Yes" overwrites its last letter.
    PrintAt(24, 14, std::string(ValueColour) + ((MainCfg.SystemFlags & SYSFLAG_NEW_USERS) ? "Yes" : "No "));
    // The stored address bytes are packed and then turned into text; the 'D' editor shows the same
    // form.
    PrintAt(24, 17, AddressText(PackedFromBytes(MainCfg.OwnAddress)));
    PrintAt(24, 18, IntToStr(UnpackLimitMegabytes()));
    PrintAt(24, 20, QwkBbsId());
    PrintAt(24, 23, IntToStr(MainCfg.ResponseTime));
    ParkCursor();
}

// The offline-packet name: letters and digits, at most eight, in capitals; empty
// gives the name made from the board's name.  Anything else keeps the old one.
void EditQwkId() {
    std::string answer = EditText(24, 20, MainCfg.QwkId.view(), 8);
    // Only ASCII letters are raised, so the test below checks the capitalised form.
    for (char& c : answer)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (answer.empty() || ValidBbsId(answer)) MainCfg.QwkId = answer;
    // QwkBbsId() is shown instead of the raw field, so an emptied field shows the name that will
    // be used; padding to 8 blanks a longer old value.
    PrintAt(24, 20, std::string(ValueColour) + PadRight(QwkBbsId(), 8));
    ParkCursor();
}

// The sysop's name must be a user of the board: the name typed is looked up and
// stored as the register spells it; the prompt comes again until it names a user or
// confirms the old name.
void EditSysOpName() {
    for (;;) {
        const std::string answer = EditText(24, 5, MainCfg.SysOpName.view(), 30, FieldKind::Name);
        ::LocalUsr user{};
        user.Name = answer;
        std::int32_t recNo = 0;
        if (!answer.empty() && FindLocalUser(user, recNo)) MainCfg.SysOpName = user.Name.view();
        // When the register spells the name differently from what was typed, the comparison fails
        // and the prompt comes back with that spelling filled in, so one more Enter confirms it. A
        // name that is not found loops in the same way until the old name is confirmed.
        if (answer == MainCfg.SysOpName.view() || !EditorGoesOn()) break;
    }
    // The padding to 30 clears what is left of a longer earlier name.
    PrintAt(24, 5, std::string(ValueColour) + PadRight(MainCfg.SysOpName.view(), 30));
    ParkCursor();
}

void GeneralField(char key) {
    switch (key) {
        case 'B': MainCfg.BoardName = EditText(24, 4, MainCfg.BoardName.view(), 30); break;
        case 'S': EditSysOpName(); break;
        case 'Q': EditQwkId(); break;
        case 'L': MainCfg.Location = EditText(24, 6, MainCfg.Location.view(), 30); break;
        case 'N': MainCfg.PhoneNumber = EditText(24, 7, MainCfg.PhoneNumber.view(), 16); break;
        case 'I':
            // A stored value below the minimum is raised first, so the editor starts inside its 30
            // to 0xFFFF range.
            if (MainCfg.InactivityTime < 30) MainCfg.InactivityTime = 30;
            MainCfg.InactivityTime =
                static_cast<std::uint16_t>(EditNumber(24, 9, MainCfg.InactivityTime, 4, 0xFFFF, 30, 0xFFFF));
            break;
        case 'W':
            // The result is stored as a byte; the range given to the editor is 1 to 255.
            MainCfg.IdentifyWait = static_cast<std::uint8_t>(EditNumber(24, 10, IdentifyWaitSeconds(), 3, 0xFF, 1, 255));
            break;
        case 'A':
            // An out-of-range level is reset to 0 rather than to 15 before editing; the editor
            // allows 0 to 15.
            if (MainCfg.NewUserLevel > 15) MainCfg.NewUserLevel = 0;
            MainCfg.NewUserLevel = static_cast<std::uint8_t>(EditNumber(24, 12, MainCfg.NewUserLevel, 2, 0xFF, 0, 15));
            break;
        case 'T':
            if (MainCfg.NewUserTime < 10) MainCfg.NewUserTime = 10;
            MainCfg.NewUserTime =
                static_cast<std::uint16_t>(EditNumber(24, 13, MainCfg.NewUserTime, 4, 0xFFFF, 10, 0xFFFF));
            break;
        case 'O':
            // XOR flips only the new-users bit and leaves every other flag as it was.
            MainCfg.SystemFlags ^= SYSFLAG_NEW_USERS;
            PrintAt(24, 14, std::string(ValueColour) + ((MainCfg.SystemFlags & SYSFLAG_NEW_USERS) ? "Yes" : "No "));
            ParkCursor();
            break;
        case 'D': {
            const std::string answer =
                EditText(24, 17, AddressText(PackedFromBytes(MainCfg.OwnAddress)), 13, FieldKind::Text);
            // The typed text goes through PackAddress and is stored as bytes. The redisplay below
            // reads those bytes back, so the screen shows what was stored, not the raw typing.
            PackedToBytes(PackAddress(answer), MainCfg.OwnAddress);
            PrintAt(24, 17, std::string(ValueColour) + PadRight(AddressText(PackedFromBytes(MainCfg.OwnAddress)), 13));
            ParkCursor();
            break;
        }
        case 'U':
            MainCfg.NetUnpackLimit =
                static_cast<std::uint16_t>(EditNumber(24, 18, UnpackLimitMegabytes(), 5, 0xFFFF, 1, 0xFFFF));
            break;
        case 'R':
            // Response time is clamped at both ends to 10 to 250 before editing, matching the
            // editor's range.
            if (MainCfg.ResponseTime < 10) MainCfg.ResponseTime = 10;
            if (MainCfg.ResponseTime > 250) MainCfg.ResponseTime = 250;
            MainCfg.ResponseTime = static_cast<std::uint8_t>(EditNumber(24, 23, MainCfg.ResponseTime, 4, 0xFF, 10, 250));
            break;
        default: break;
    }
}

// ---- Path names ---------------------------------------------------------------------

// A CD-ROM drive is a letter (its folder DRIVES/<letter> in the board root); an
// empty or other answer leaves the drive unset, a blank.
std::uint8_t DriveLetter(std::string_view answer) {
    const char c = answer.empty() ? ' ' : UpCase(answer[0]);
    // For example, "d:" gives 'D', while "5" or "" gives ' '.
    return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c) : ' ';
}

// A RAM disk folder other than the one in use waits until every node has been down:
// the running nodes share their folder, and a node that comes up meanwhile joins them.
void ShowWorkFolderNote() {
    // The work folder derived from the configured RAM disk folder is compared with the one this
    // node is using now.
    const bool waits = WorkFolderOf(MainCfg.RamDiskDir.view()) != SystemPaths.WorkDir.str();
    // The note is padded and cut to exactly 70 columns, so an empty note erases an earlier one and
    // a long text cannot run past the box.
    PrintAt(3, 9, "\x1B[0;1;36m" + PadRight(waits ? SystemText(260) : std::string(), 70).substr(0, 70) + "\x1B[0m");
    ParkCursor();
}

void DrawPaths() {
    DrawFrame(" Configure Path Names\x1B[30CUse: Esc Letters Digits");
    ComBox(1, 3, 74, 24);
    PrintAt(3, 4, Bold('R') + "AM disk temp dir:");
    PrintAt(3, 6, Bold('S') + "cratch-pad path:");
    PrintAt(3, 22, "\x1B[1;36mCD-ROM drive letters:\x1B[0m");
    // Only the bracket template is drawn here; the drive letters are drawn into it at columns 8,
    // 17, 26 and on.
    PrintAt(3, 23, "1 - [ ]  2 - [ ]  3 - [ ]  4 - [ ]  5 - [ ]  6 - [ ]  7 - [ ]  8 - [ ]");
    ComPrint(ValueColour);
    PrintAt(3, 5, MainCfg.RamDiskDir.view());
    PrintAt(3, 7, MainCfg.ScratchPath.view());
    ShowWorkFolderNote();
    ComPrint(ValueColour);
    // Column 8 is the gap inside "1 - [ ]". Each letter plus an 8-column cursor skip makes a
    // stride of 9, matching the x = 9k - 1 used by PathField.
    ComGotoXY(8, 23);
    for (std::uint8_t& d : MainCfg.CdromDrives) {
        // A byte below space, such as 0 in a fresh record, is turned into a blank and written back
        // into MainCfg.
        if (d < ' ') d = ' ';
        ComPrint(std::string(1, static_cast<char>(d)) + "\x1B[8C");
    }
    ParkCursor();
}

// Backslashes go from both ends of the RAM disk folder, and a slash from its end; a
// leading slash stays, it makes the path absolute.
std::string RamDiskAnswer(std::string answer) {
    // For example, "\tmp\ram\" becomes "tmp\ram" and "/ram//" becomes "/ram"; the size check keeps
    // a lone "/".
    answer = Trim(answer, '\\');
    while (answer.size() > 1 && answer.back() == '/') answer.pop_back();
    return answer;
}

void PathField(char key) {
    if (key == 'R') {
        MainCfg.RamDiskDir = RamDiskAnswer(EditText(3, 5, MainCfg.RamDiskDir.view(), 67, FieldKind::Path));
        ShowWorkFolderNote();
    } else if (key == 'S') {
        std::string answer = EditText(3, 7, MainCfg.ScratchPath.view(), 70, FieldKind::Path);
        // The scratch-pad path always ends in '.'. For example, "/tmp/pad" becomes "/tmp/pad." and
        // an empty answer becomes ".".
        if (answer.empty() || answer.back() != '.') answer += '.';
        MainCfg.ScratchPath = answer;
    } else if (key >= '1' && key <= '8') {
        // Keys '1' to '8' select CdromDrives[0] to [7].
        std::uint8_t& drive = MainCfg.CdromDrives[key - '1'];
        if (drive < ' ') drive = ' ';
        // For example, key '1' gives x = 8 and key '8' gives x = 71, the slots DrawPaths prints
        // into.
        const auto x = static_cast<std::uint8_t>(9 * (key - '0') - 1);
        const std::string shown = drive == ' ' ? "" : std::string(1, static_cast<char>(drive));
        drive = DriveLetter(EditText(x, 23, shown, 1, FieldKind::Path));
        // The closing ']' is reprinted after the letter; an unset drive shows as a blank.
        PrintAt(x, 23, std::string(ValueColour) + static_cast<char>(drive) + "\x1B[0m]");
        ParkCursor();
    }
}

// ---- Archive programs -----------------------------------------------------------------

struct ArchiverField {
    char Key;
    const char* Label;
    PString<79> MainCfgRecord::*Path;
};

const std::array<ArchiverField, 6> Archivers{{
    {'U', "\x1B[1mU\x1B[0mNZIP.EXE path (used to view/unpack *.ZIP archives):", &MainCfgRecord::UnzipPath},
    {'Z', "\x1B[1mZ\x1B[0mIP.EXE path (used to create *.ZIP archives):", &MainCfgRecord::ZipPath},
    {'X', "PK\x1B[1mX\x1B[0mARC.COM path (used to view/unpack *.ARC archives):", &MainCfgRecord::UnarcPath},
    {'A', "PK\x1B[1mA\x1B[0mRC.EXE path (used to create *.ARC archives):", &MainCfgRecord::ArcPath},
    {'L', "\x1B[1mL\x1B[0mHA.EXE path (used to view/unpack/create *.LZH/*.LHA archives):", &MainCfgRecord::LhaPath},
    {'R', "A\x1B[1mR\x1B[0mJ.EXE path (used to view/unpack/create *.ARJ archives):", &MainCfgRecord::ArjPath},
}};

// Values sit on rows 5, 7, …, 15, one row below their labels at 4 + 2i.
std::uint8_t ArchiverRow(std::size_t i) { return static_cast<std::uint8_t>(5 + 2 * i); }

// The values; one that names no existing file blinks red.
void ShowArchivers() {
    for (std::size_t i = 0; i < Archivers.size(); ++i) {
        const std::string path = (MainCfg.*(Archivers[i].Path)).str();
        ComGotoXY(3, ArchiverRow(i));
        ComPrint("\x1B[33;1m");
        if (FileExists(path)) ComPrint(PadRight(path, 70));
        else ComPrint("\x1B[5;31m" + path + "\x1B[0;33;1m" + std::string(70 - std::min<std::size_t>(path.size(), 70), ' '));
    }
    ParkCursor();
}

void DrawArchivers() {
    DrawFrame(" Configure Archive programs\x1B[30CUse: Esc Letters");
    ComBox(1, 3, 74, 24);
    for (std::size_t i = 0; i < Archivers.size(); ++i) PrintAt(3, static_cast<std::uint8_t>(4 + 2 * i), Archivers[i].Label);
    ShowArchivers();
}

void ArchiverFieldKey(char key) {
    // The keys in the table are distinct, so at most one entry is edited even though the loop
    // keeps going.
    for (std::size_t i = 0; i < Archivers.size(); ++i) {
        if (Archivers[i].Key != key) continue;
        PString<79>& path = MainCfg.*(Archivers[i].Path);
        path = EditText(3, ArchiverRow(i), path.view(), 70, FieldKind::Path);
        ShowArchivers();
    }
}

// ---- Timed events -------------------------------------------------------------------

void DrawEvents() {
    DrawFrame(" Configure Timed Events\x1B[35CUse: Esc Digits");
    ComBox(1, 3, 36, 24);
    ComBox(37, 3, 74, 24);
    PrintAt(39, 4, "Event name:");
    // The right-hand box shows only a fixed template; the values are edited on each event's row in
    // the left box.
    PrintAt(39, 6, "When to run                 MTWTFSS");
    PrintAt(39, 7, "Date: ##-##-####  Weekdays: XXXXXXX");
    PrintAt(39, 8, "Start time: ##:##");
    ParkCursor();
}

std::string WeekdayText(std::uint8_t days) {
    std::string s;
    // Bit b gives character b. For example, days = 5 (bits 0 and 2) gives "X-X----".
    for (int b = 0; b < 7; ++b) s += (days & (1u << b)) ? 'X' : '-';
    return s;
}

// One event on its own row: hour and minute (refused outside the clock's range, an
// event at hour 25 would never run), the two extra bytes, and the weekdays.
void EditEvent(char digit) {
    // Digit '0' stands for event 10, so k runs from 1 to 10; rows are 6 to 15 and the array index
    // is k - 1.
    const int k = digit == '0' ? 10 : digit - '0';
    const auto row = static_cast<std::uint8_t>(k + 5);
    TimedEvent& e = MainCfg.Events[k - 1];
    ComPrint(ValueColour);
    // The row is laid out so its values start at columns 7, 10, 13, 16 and 19, the columns the
    // editors below use.
    PrintAt(3, row, PadLeft(IntToStr(k), 2) + "\x1B[2C" + IntToStr(e.Hour, 2) + " " + IntToStr(e.Minute, 2) + " " +
                        IntToStr(e.Extra1, 2) + " " + IntToStr(e.Extra2, 2) + " " + WeekdayText(e.Weekdays));
    e.Hour = static_cast<std::uint8_t>(EditNumber(7, row, e.Hour, 2, 0xFF, 0, 23, 2));
    // Each step stops when the carrier is lost; fields already edited stay stored, and later ones
    // keep their old values.
    if (!EditorGoesOn()) return;
    e.Minute = static_cast<std::uint8_t>(EditNumber(10, row, e.Minute, 2, 0xFF, 0, 59, 2));
    if (!EditorGoesOn()) return;
    e.Extra1 = static_cast<std::uint8_t>(EditNumber(13, row, e.Extra1, 2, 0xFF, 0, 0xFF, 2));
    if (!EditorGoesOn()) return;
    e.Extra2 = static_cast<std::uint8_t>(EditNumber(16, row, e.Extra2, 2, 0xFF, 0, 0xFF, 2));
    if (!EditorGoesOn()) return;
    const std::string days = EditText(19, row, WeekdayText(e.Weekdays), 7);
    std::uint8_t bits = 0;
    // Any character other than 'X' or 'x', or one missing from a short answer, clears that day.
    // For example, "X-x" gives bits 0 and 2, which is 5.
    for (std::size_t b = 0; b < 7 && b < days.size(); ++b)
        if (UpCase(days[b]) == 'X') bits = static_cast<std::uint8_t>(bits | (1u << b));
    e.Weekdays = bits;
    PrintAt(19, row, std::string(ValueColour) + WeekdayText(e.Weekdays));
    ParkCursor();
}

}  // namespace

void ConfigureGeneral() {
    Trace("ZConfig.ConfigureGeneral");
    DrawGeneral();
    // The screen is drawn before the key loop, because field edits reprint only their own value.
    KeyLoop(GeneralField);
}

void ConfigurePaths() {
    Trace("ZConfig.ConfigurePaths");
    DrawPaths();
    KeyLoop(PathField);
}

void ConfigureArchivers() {
    Trace("ZConfig.ConfigureArchivers");
    DrawArchivers();
    KeyLoop(ArchiverFieldKey);
}

void ConfigureEvents() {
    Trace("ZConfig.ConfigureEvents");
    DrawEvents();
    // Only digits open an event; every other key is ignored.
    KeyLoop([](char key) {
        if (key >= '0' && key <= '9') EditEvent(key);
    });
}

}  // namespace node
