#include "node/global/status_lines.h"

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/control/waiting_screen.h"
#include "node/global/trace.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"

namespace node {
namespace {

constexpr int RowWidth = 80;

// A text padded with blanks to exactly width characters (cut when longer).
std::string Field(std::string_view text, std::size_t width) { return PadRight(text, width); }

// "hh:mm" and the long date of a call; blank when the record has none.
std::string CallWhen(const LumaDateTime& t) {
    if (t.Year == 0) return "";
    return FormatHM(t.Hour * 3600 + t.Minute * 60) + " " + FormatDate(t.Year, t.Month, t.Day);
}

}  // namespace

StatusRows UserInfoRows() {
    const ::LocalUsr& u = CurrentUser;
    const std::string time = IntToStr(CallMinutesLeft()) + "/" + IntToStr(u.DailyMinutes);
    StatusRows rows{
        "User:" + Field(u.Name.view(), 31) + "Home:" + Field(u.HomePhone.view(), 17) + "Time:" + Field(time, 7) +
            "Read:" + Field(IntToStr(u.MsgsRead), 3),
        std::string(5, ' ') + Field(u.Address.view(), 31) + "Work:" + Field(u.WorkPhone.view(), 17) + "Tims:" +
            Field(IntToStr(u.TimesCalled), 4) + "   Writ:" + Field(IntToStr(u.MsgsWritten), 3),
        std::string(5, ' ') + Field(u.PostCode.view(), 31) + "Frst:" + Field(CallWhen(u.FirstCall), 29) + "D/l.:" +
            Field(IntToStr(u.Downloads), 3),
        "From:" + Field(u.City.view(), 13) + "Sysp:" + (NodeCfg.SysOpAvailable ? "Available    " : "Unavailable  ") +
            "Last:" + Field(CallWhen(u.LastCall), 29) + "Up/l:" + Field(IntToStr(u.Uploads), 3),
    };
    for (auto& r : rows) r = Field(r, RowWidth);
    return rows;
}

StatusRows LastInfoRows() {
    StatusRows rows;
    NodeStat e{};
    if (Buffers.History) FirstCaller(*Buffers.History, e);
    for (auto& r : rows) {
        r = Field(e.UserName.empty() ? std::string() : LastCallerRow(e), RowWidth);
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
    const std::string colour = ANSIColorStr();
    const int x = ConWhereX(), y = ConWhereY();
    ConWrite("\x1B[0;30;47m");
    // Each row placed by itself: a terminal wider than 80 columns does not wrap them.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ConGotoXY(1, static_cast<int>(r) + 1);
        ConWrite(rows[r]);
    }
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
    const int column = ConWhereX() - 1;
    if (CurrentUser.TermFlags & TERM_ANSI) {
        ComPrint("\x1B[" + IntToStr(column) + "D");
    } else {
        std::string back;
        for (int i = 0; i < column; ++i) back += "\b \b";
        ComPrint(back);
    }
}

}  // namespace node
