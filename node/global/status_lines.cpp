/*
 * Builds the sysop's four-row information displays and paints them on the local console only,
 * sending nothing to the caller. Each Rows function returns four strings padded to 80 columns.
 * PaintStatusBlock saves the console cursor and the ANSI colour, writes the rows black on white at
 * console rows 1 to 4, then restores both. The user rows read the current user record and the node
 * configuration, and the last-caller rows walk the caller history buffer. HomeLine is separate and
 * moves the caller's own cursor over the com line.
 */
#include "node/global/status_lines.h"

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/caller_history.h"
#include "node/global/trace.h"
#include "node/global/waiting_screen.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"

namespace node {
namespace {

// Every field is padded with blanks to its width and cut when longer; so is each row.
constexpr std::size_t RowWidth = 80;

// "hh:mm" and the long date of a call; blank when the record has none.
std::string CallWhen(const LumaDateTime& t) {
    // A zero year marks an empty date field, so the row shows blanks instead of a zeroed time and
    // date.
    if (t.Year == 0) return "";
    // The time is passed as seconds of the day: 14:05 becomes 14*3600 + 5*60 = 50700.
    return FormatHM(t.Hour * 3600 + t.Minute * 60) + " " + FormatDate(t.Year, t.Month, t.Day);
}

}  // namespace

StatusRows UserInfoRows() {
    const ::LocalUsr& u = CurrentUser;
    // Minutes left in this call over minutes allowed per day, as in "45/60"; padding to 7 cuts a
    // longer pair.
    const std::string time = IntToStr(CallMinutesLeft()) + "/" + IntToStr(u.DailyMinutes);
    StatusRows rows{
        "User:" + PadRight(u.Name.view(), 31) + "Home:" + PadRight(u.HomePhone.view(), 17) + "Time:" + PadRight(time, 7) +
            "Read:" + PadRight(IntToStr(u.MsgsRead), 3),
        std::string(5, ' ') + PadRight(u.Address.view(), 31) + "Work:" + PadRight(u.WorkPhone.view(), 17) + "Tims:" +
            PadRight(IntToStr(u.TimesCalled), 4) + "   Writ:" + PadRight(IntToStr(u.MsgsWritten), 3),
        std::string(5, ' ') + PadRight(u.PostCode.view(), 31) + "Frst:" + PadRight(CallWhen(u.FirstCall), 29) + "D/l.:" +
            PadRight(IntToStr(u.Downloads), 3),
        "From:" + PadRight(u.City.view(), 13) + "Sysp:" + (NodeCfg.SysOpAvailable ? "Available    " : "Unavailable  ") +
            "Last:" + PadRight(CallWhen(u.LastCall), 29) + "Up/l:" + PadRight(IntToStr(u.Uploads), 3),
    };
    // The first row's fields add up to 78 columns; padding every row to 80 also covers the rest of
    // the console row, so the previous display is fully overwritten.
    for (auto& r : rows) r = PadRight(r, RowWidth);
    return rows;
}

StatusRows LastInfoRows() {
    StatusRows rows;
    NodeStat e{};
    // Without a history buffer e stays empty and all four rows come out blank.
    if (Buffers.History) FirstCaller(*Buffers.History, e);
    for (auto& r : rows) {
        // An entry with no user name gives a blank row, so fewer than four callers leave the lower
        // rows empty.
        r = PadRight(e.UserName.empty() ? std::string() : LastCallerRow(e), RowWidth);
        // Once the history runs out, e is reset, so the remaining rows stay blank instead of
        // repeating the last caller.
        if (!Buffers.History || !NextCaller(*Buffers.History, e)) e = NodeStat{};
    }
    return rows;
}

StatusRows HelpInfoRows() {
    return {
        "Alt+A - Toggle SysOp Availability       Alt+O - Decrease user time by 5 min     ",
        "Alt+C - Toggle SysOp chat mode          Alt+P - Increase user time by 5 min     ",
        "Alt+D - Shell to DOS                    Alt+S - Show last 4 users               ",
        "Alt+I - Show user info                                                          ",
    };
}

void PaintStatusBlock(const StatusRows& rows) {
    // The current colour is saved first so it can be sent again after the black-on-white rows have
    // changed it.
    const std::string colour = ANSIColorStr();
    const int x = ConWhereX(), y = ConWhereY();
    ConWrite("\x1B[0;30;47m");
    // Each row placed by itself: a terminal wider than 80 columns does not wrap them.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ConGotoXY(1, static_cast<int>(r) + 1);
        ConWrite(rows[r]);
    }
    // The cursor goes back where it was, so the caller's output and typing go on in place.
    ConGotoXY(x, y);
    ConWrite(colour);
}

void UserInfo() {
    Trace("ZGlobal.UserInfo");
    PaintStatusBlock(UserInfoRows());
}

void LastInfo() {
    Trace("ZGlobal.LastInfo");
    PaintStatusBlock(LastInfoRows());
}

void HelpInfo() {
    Trace("ZGlobal.HelpInfo");
    PaintStatusBlock(HelpInfoRows());
}

void HomeLine() {
    Trace("ZGlobal.HomeLine");
    // ConWhereX is 1-based, so column 1 means no movement, and column 10 means 9 steps back.
    const int column = ConWhereX() - 1;
    if (CurrentUser.TermFlags & TERM_ANSI) {
        // ANSI cursor-back by the column count: at console column 10 this sends ESC[9D.
        ComPrint("\x1B[" + IntToStr(column) + "D");
    } else {
        std::string back;
        // Without ANSI each step backspaces, writes a blank and backspaces again, so the line is
        // erased as well as the cursor moved.
        for (int i = 0; i < column; ++i) back += "\b \b";
        ComPrint(back);
    }
}

}  // namespace node
