/*
 * Edits local users on a full screen. Load reads a record and its area registration into an
 * Edited, DrawLabels draws the fixed frame once, DrawValues repaints every value, and EditField
 * changes one field by its letter. The Changed flag set by edits makes Save write both records,
 * which EditUsers does before each step to another record and at the end. RightsToLetters and
 * LettersToRights convert the area rights byte, KilledName and RevivedName give the names the
 * killed mark brings, and ChangeAllUsers sets the rights of every record from 1 on.
 */
#include "node/sysop/user_editor.h"

#include <string>

#include "common/area_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/config/editor_screen.h"
#include "node/control/node_state.h"
#include "node/control/user_password.h"
#include "node/files/area_files.h"
#include "node/files/current_area.h"
#include "node/files/user_access.h"
#include "node/files/user_rename.h"
#include "node/global/trace.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

// Letter i names rights bit i, so bit 0 is R and bit 6 is S.
constexpr char kRightsLetters[] = "RWUDOAS";
// Screen columns: left values start at 22, right labels at 37 and right values at 52.
constexpr std::uint8_t kLeftValue = 22;
constexpr std::uint8_t kRightLabel = 37;
constexpr std::uint8_t kRightValue = 52;

// The user on the screen.
struct Edited {
    std::int32_t RecNo = 0;
    ::LocalUsr User{};
    ::UsrAreaReg Reg{};
    // Set by any edit; Save writes only when it is set, and clears it.
    bool Changed = false;
};

bool Load(Edited& e, std::int32_t recNo) {
    ::LocalUsr u{};
    // On a failed read the Edited is left as it was, so the caller keeps the user already shown.
    if (!ReadLocalUser(u, recNo)) return false;
    e.RecNo = recNo;
    e.User = u;
    // Reset first so the previous user's rights do not carry over when the read fills nothing in.
    e.Reg = ::UsrAreaReg{};
    ReadAreaReg(e.Reg, recNo);
    e.Changed = false;
    return true;
}

void Save(Edited& e) {
    if (!e.Changed) return;
    std::int32_t recNo = e.RecNo;
    WriteLocalUser(e.User, recNo);
    WriteAreaReg(e.Reg, e.RecNo);
    e.Changed = false;
}

std::string When(const ::LumaDateTime& t) {
    // A year of 0 stands for no date and shows as an empty field.
    if (t.Year == 0) return {};
    return FormatTimeAndDate(t.Year, t.Month, t.Day, t.Hour, t.Minute);
}

void Value(std::uint8_t x, std::uint8_t y, std::string_view text, std::size_t width) {
    // The text is padded and cut to width so a shorter new value blanks the old one: "Smith" in 30
    // columns is followed by 25 blanks.
    PrintAt(x, y, std::string(ValueColour) + PadRight(text, width).substr(0, width) + "\x1B[0m");
}

void DrawLabels() {
    DrawFrame(PadRight(" Local user editor", 32) + "Use: Esc Letters Arrows");
    ComBox(1, 3, 74, 24);
    const struct {
        std::uint8_t Row;
        const char* Left;
        const char* Right;
    } labels[] = {
        {4, "    Name of user :", nullptr}, {5, "A - Address      :", nullptr}, {6, "  - Post Code    :", nullptr},
        {7, "  - City/Town    :", nullptr}, {8, "  - Home phone   :", nullptr}, {9, "  - Work phone   :", nullptr},
        {10, "    First logon  :", nullptr}, {11, "    Last logon   :", nullptr},
        {12, "B - Time allowed :", "Times online :"}, {13, "C - Access level :", "Time total   :"},
        {14, "D - File protocol:", "Downloads    :"}, {15, "E - Screen length:", "Uploads      :"},
        {16, "F - Added access :", "Messages read:"}, {17, "G - Password     :", "   .. written:"},
        {22, "Z - Killed user  :", nullptr},
    };
    // Only rows 12 to 17 carry a right-hand label, for the counters DrawValues prints at
    // kRightValue.
    for (const auto& l : labels) {
        PrintAt(3, l.Row, l.Left);
        if (l.Right) PrintAt(kRightLabel, l.Row, l.Right);
    }
}

void DrawValues(const Edited& e) {
    const ::LocalUsr& u = e.User;
    Value(kLeftValue, 4, u.Name.str(), 30);
    Value(kLeftValue, 5, u.Address.str(), 30);
    Value(kLeftValue, 6, u.PostCode.str(), 30);
    Value(kLeftValue, 7, u.City.str(), 12);
    Value(kLeftValue, 8, u.HomePhone.str(), 16);
    Value(kLeftValue, 9, u.WorkPhone.str(), 16);
    const ::LumaDateTime first = u.FirstCall, last = u.LastCall;
    Value(kLeftValue, 10, When(first), 20);
    Value(kLeftValue, 11, When(last), 20);
    Value(kLeftValue, 12, IntToStr(u.DailyMinutes), 4);
    Value(kLeftValue, 13, IntToStr(u.AccessLevel), 2);
    Value(kLeftValue, 14, u.ProtocolLetter ? std::string(1, static_cast<char>(u.ProtocolLetter)) : std::string(), 16);
    Value(kLeftValue, 15, IntToStr(u.ScreenLines), 2);
    Value(kLeftValue, 16, RightsToLetters(e.Reg.Rights), 8);
    // The password is never shown, not even as its length.
    const bool set = HasPasswordHash(u) || !u.Password.str().empty();
    Value(kLeftValue, 17, set ? "(set)" : "(not set)", 12);
    Value(kLeftValue, 22, (u.StatusFlags & USRSTAT_KILLED) ? "Y" : "N", 1);
    Value(kRightValue, 12, IntToStr(u.TimesCalled), 6);
    Value(kRightValue, 13, IntToStr(u.TotalMinutes) + " minutes", 14);
    Value(kRightValue, 14, IntToStr(u.Downloads) + "/" + IntToStr(u.DownloadKB) + " KB", 14);
    Value(kRightValue, 15, IntToStr(u.Uploads) + "/" + IntToStr(u.UploadKB) + " KB", 14);
    Value(kRightValue, 16, IntToStr(u.MsgsRead), 6);
    Value(kRightValue, 17, IntToStr(u.MsgsWritten), 6);
    ParkCursor();
}

// Password input: upper case, echoed as '*', a single word, on top of the editor's own options.
InputOptions PasswordInput() {
    InputOptions o = EditorInput;
    o.CaseMode = CaseUpper;
    o.Mask = '*';
    o.MaxWords = 1;
    return o;
}

// "G": a new password typed twice, stored as a hash; an empty answer keeps the old one.
void EditPassword(Edited& e) {
    const InputOptions o = PasswordInput();
    PrintAt(kLeftValue, 17, std::string(12, ' '));
    ComGotoXY(kLeftValue, 17);
    const std::string first = luma::UpCase(ComReadLine(ValueColour, "", 12, 0, o));
    // An empty first entry or one holding Esc leaves the password as it was.
    if (first.empty() || first.find('\x1B') != std::string::npos) return;
    PrintAt(kRightLabel, 18, "\x1B[0mOnce more:");
    ComGotoXY(kRightLabel + 11, 18);
    const std::string again = luma::UpCase(ComReadLine(ValueColour, "", 12, 0, o));
    PrintAt(kRightLabel, 18, "\x1B[0m" + std::string(24, ' '));
    // The second entry must match the first after both are upper-cased; otherwise the message
    // stays on row 19 and nothing changes.
    if (again != first) {
        PrintAt(kRightLabel, 19, "\x1B[0;1;31mNot the same, not changed\x1B[0m");
        return;
    }
    PrintAt(kRightLabel, 19, "\x1B[0m" + std::string(26, ' '));
    // The user is marked changed only when SetUserPassword reports success.
    if (SetUserPassword(e.User, first)) e.Changed = true;
}

// "Z": the killed mark, with the name changed as a rename does (the name index too).
void ToggleKilled(Edited& e) {
    const bool killed = (e.User.StatusFlags & USRSTAT_KILLED) != 0;
    const std::string newName = killed ? RevivedName(e.User.Name.view()) : KilledName(e.User.Name.view());
    ::LocalUsr u = e.User;
    u.StatusFlags = static_cast<std::uint8_t>(killed ? (u.StatusFlags & ~USRSTAT_KILLED) : (u.StatusFlags | USRSTAT_KILLED));
    // A new name goes through RenameLocalUser, which keeps the name index in step.
    if (newName != u.Name.str() && !RenameLocalUser(u, e.RecNo, newName)) {
        PrintAt(kRightLabel, 22, "\x1B[0;1;31mName already used!\x1B[0m");
        return;
    }
    // When the name stays the same, the record is written here directly.
    if (newName == u.Name.str()) {
        std::int32_t recNo = e.RecNo;
        WriteLocalUser(u, recNo);
    }
    PrintAt(kRightLabel, 22, "\x1B[0m" + std::string(18, ' '));
    e.User = u;
    // Set here rather than in EditField, so a failed toggle does not mark the user changed.
    e.Changed = true;
}

// Handles one letter; false for a letter that is no field.
bool EditField(Edited& e, char letter) {
    ::LocalUsr& u = e.User;
    switch (letter) {
        case 'A':
            // "A" edits the five address fields one after the other.
            u.Address = EditText(kLeftValue, 5, u.Address.str(), 30);
            u.PostCode = EditText(kLeftValue, 6, u.PostCode.str(), 30);
            u.City = EditText(kLeftValue, 7, u.City.str(), 12);
            u.HomePhone = EditText(kLeftValue, 8, u.HomePhone.str(), 16);
            u.WorkPhone = EditText(kLeftValue, 9, u.WorkPhone.str(), 16);
            break;
        case 'B':
            u.DailyMinutes = static_cast<std::uint16_t>(
                StrToInt(EditText(kLeftValue, 12, IntToStr(u.DailyMinutes), 4)) & 0xFFFF);
            break;
        case 'C': {
            const std::string typed = EditText(kLeftValue, 13, IntToStr(u.AccessLevel), 2);
            const std::int32_t level = StrToInt(typed);
            // Only digits and blanks up to 15 are taken; "16" or "x" leave the level unchanged,
            // though the user is still marked changed below.
            if (!typed.empty() && typed.find_first_not_of("0123456789 ") == std::string::npos && level <= 15)
                u.AccessLevel = static_cast<std::uint8_t>(level);
            break;
        }
        case 'D': {
            const std::string typed = luma::UpCase(EditText(kLeftValue, 14,
                u.ProtocolLetter ? std::string(1, static_cast<char>(u.ProtocolLetter)) : std::string(), 1));
            // The first character typed, upper-cased, becomes the protocol; an empty answer or Esc
            // keeps the old one.
            if (!typed.empty() && typed[0] != '\x1B') u.ProtocolLetter = static_cast<std::uint8_t>(typed[0]);
            break;
        }
        case 'E':
            // Only the low 8 bits of the number typed are kept.
            u.ScreenLines = static_cast<std::uint8_t>(StrToInt(EditText(kLeftValue, 15, IntToStr(u.ScreenLines), 2)) & 0xFF);
            break;
        case 'F':
            // Letters that name no right are dropped, so "RWQ" gives R and W.
            e.Reg.Rights = LettersToRights(EditText(kLeftValue, 16, RightsToLetters(e.Reg.Rights), 8));
            break;
        case 'G': EditPassword(e); break;
        case 'Z': ToggleKilled(e); return true;
        default: return false;
    }
    // Every field but Z marks the user changed here, even when the value typed equals the old one.
    e.Changed = true;
    return true;
}

}  // namespace

std::string RightsToLetters(std::uint8_t rights) {
    std::string s;
    // Example: rights 5 has bits 0 and 2 set and gives "RU".
    for (int bit = 0; bit < 7; ++bit)
        if (rights & (1u << bit)) s += kRightsLetters[bit];
    return s;
}

std::uint8_t LettersToRights(std::string_view text) {
    const std::string up = luma::UpCase(text);
    std::uint8_t rights = 0;
    // Order and repeats do not matter: "urU" and "RU" both give 5.
    for (int bit = 0; bit < 7; ++bit)
        if (up.find(kRightsLetters[bit]) != std::string::npos) rights = static_cast<std::uint8_t>(rights | (1u << bit));
    return rights;
}

// The name is cut or padded to 25 characters and "(RiP)" follows, 30 characters in all; a name
// over 25 characters loses its end.
std::string KilledName(std::string_view name) { return PadRight(name.substr(0, 25), 25) + "(RiP)"; }

std::string RevivedName(std::string_view name) {
    // Only the first 25 characters count, with the blanks around them dropped: a killed "John
    // Smith" becomes "John Smith" again, and an all-blank name gives an empty one.
    std::string s(name.substr(0, 25));
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

void EditUsers() {
    Trace("Sysop.EditUsers");
    InputOptions o = SharedInput;
    o.CaseMode = CaseName;
    const std::string name = ComReadLine("Enter user name (or ALL): ", "", 30, 0, o);
    // A lost carrier ends the editor before any screen is drawn.
    if (!ComCarrier()) return;
    // ALL in any case goes to ChangeAllUsers, which asks for ALL again.
    if (luma::UpCase(name) == "ALL") {
        ChangeAllUsers();
        return;
    }
    EditorInput = SharedInput;
    // The editor's prompts run without inactivity or time-left checks.
    EditorInput.TimeChecks = TimeChecksOff;
    Edited e;
    ::LocalUsr wanted{};
    wanted.Name = luma::NiceCase(name);
    std::int32_t recNo = 0;
    // An empty name, or one not in the register, opens record 0.
    if (name.empty() || !FindLocalUser(wanted, recNo)) recNo = 0;
    if (!Load(e, recNo)) return;
    DrawLabels();
    DrawValues(e);
    for (;;) {
        std::uint8_t key = 0;
        bool extended = false;
        // A failed wait ends the editor as Esc does, with the user saved.
        if (!WaitKey(key, extended)) break;
        if (extended && key == KeyUp) {
            // Record 0 is the first; Up there does nothing.
            if (e.RecNo <= 0) continue;
            Save(e);
            if (Load(e, e.RecNo - 1)) DrawValues(e);
        } else if (extended && key == KeyDown) {
            Save(e);
            // The next record is read into its own Edited, so past the last record the current
            // user stays on screen.
            Edited next;
            if (Load(next, e.RecNo + 1)) {
                e = next;
                DrawValues(e);
            }
        } else if (!extended && key == KeyEscape) {
            break;
        } else if (!extended && EditField(e, static_cast<char>(luma::UpCaseChar(key)))) {
            DrawValues(e);
        }
    }
    Save(e);
    ComPrint("\x1B[0m");
    ComClrScr();
}

void ChangeAllUsers() {
    Trace("Sysop.ChangeAllUsers");
    ComPrintln("\x1B[0;36mEnter ALL to change all users");
    // The confirmation must be ALL exactly, in upper case.
    if (ComReadLine("\x1B[0;36mEnter name of user. ", "", 30, 0, SharedInput) != "ALL") return;
    // The rights typed replace each user's rights rather than adding to them.
    const std::uint8_t rights = LettersToRights(ComReadLine("\x1B[0;36mAccess............. ", "", 8, 0, SharedInput));
    if (!ComCarrier()) return;
    // Records are read from 1 until a read fails, so record 0 is never changed.
    for (std::int32_t recNo = 1;; ++recNo) {
        ::LocalUsr u{};
        if (!ReadLocalUser(u, recNo)) break;
        ::UsrAreaReg reg{};
        ReadAreaReg(reg, recNo);
        // Each user is listed with the old and new rights letters before the write.
        ComPrintln("Updated: " + PadRight(u.Name.str(), 32) + PadRight(RightsToLetters(reg.Rights), 10) + " -> " +
                   RightsToLetters(rights));
        reg.Rights = rights;
        std::int32_t r = recNo;
        WriteLocalUser(u, r);
        WriteAreaReg(reg, recNo);
        LineCount = 0;
    }
}

}  // namespace node
