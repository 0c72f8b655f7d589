// Marking messages: one by number, by search criteria, by a range; clearing and
// counting the marks.
#include <cctype>

#include "common/text_case.h"
#include "common/user_records.h"
#include "node/commands/message_commands.h"
#include "node/commands/menu_commands.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "node/global/command_input.h"
#include "node/global/graphics_switches.h"
#include "node/global/header_lines.h"
#include "node/global/message_marks.h"
#include "node/global/message_numbers.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_display.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

// After every 50 marks the progress display starts a new line, indented 25 blanks so it lines up
// under the first row's numbers.
constexpr int MarksPerRow = 50;

// Puts value into a system text in place of its "&&" marker.
std::string Amp(int text, const std::string& value) { return InsertIdx(SystemText(text), value, "&&"); }

// The first and last number, defaults the area's; false when the caller typed 0.
bool AskRange(std::int32_t& first, std::int32_t& last) {
    // An empty answer takes the default, and 0 cancels. The answers are then clamped to the area,
    // so with messages 10..500, typing 5 and 900 gives 10 and 500.
    const std::int32_t low = FirstMessage(), high = LastMessage();
    InputOptions opts = SharedInput;
    const std::string f = ComReadLine(Amp(479, IntToStr(low)), IntToStr(low), 10, HelpNo(479), opts);
    first = f.empty() ? low : StrToInt(f);
    if (first == 0) return false;
    const std::string l = ComReadLine(Amp(480, IntToStr(high)), IntToStr(high), 10, HelpNo(480), opts);
    last = l.empty() ? high : StrToInt(l);
    if (last == 0) return false;
    first = std::max(first, low);
    last = std::min(last, high);
    return true;
}

struct Criteria {
    std::int32_t FromDay = 0, ToDay = 0;
    std::string FromName, ToName, Subject, Text;
};

// DDMMYY into a day number; 0 when empty or no date.
std::int32_t DateDay(const std::string& text) {
    // Years below 80 belong to the 2000s, so "150305" is 15 March 2005 and "150394" is 15 March
    // 1994.
    if (text.size() != 6) return 0;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    const int d = StrToInt(text.substr(0, 2)), m = StrToInt(text.substr(2, 2)), y = StrToInt(text.substr(4, 2));
    return DayNumber(d, m, y < 80 ? 2000 + y : 1900 + y);
}

bool Passes(const ::MsgHeader& h, const Criteria& c) {
    // A zero or empty criterion is skipped. The date bounds are inclusive on both sides.
    if (c.FromDay || c.ToDay) {
        const std::int32_t day = DayNumber(h.Written.Day, h.Written.Month, h.Written.Year);
        if ((c.FromDay && day < c.FromDay) || (c.ToDay && day > c.ToDay)) return false;
    }
    if (!c.FromName.empty() || !c.ToName.empty()) {
        const HeaderNames names = ResolveNames(h);
        // Names match without regard to case and may hold wildcards. The subject at the next step
        // is a case-sensitive substring test.
        if (!c.FromName.empty() && !WildMatch(luma::UpCase(names.From), luma::UpCase(c.FromName))) return false;
        if (!c.ToName.empty() && !WildMatch(luma::UpCase(names.To), luma::UpCase(c.ToName))) return false;
    }
    if (!c.Subject.empty() && h.Subject.view().find(c.Subject) == std::string_view::npos) return false;
    if (!c.Text.empty()) {
        // The text test comes last because it first loads the message into the buffer that
        // SearchBufferedText searches.
        LoadHeader(h);
        if (!SearchBufferedText(c.Text)) return false;
    }
    return true;
}

// Marks every existing message the caller may see from first to last that passes.
void MarkRange(std::int32_t first, std::int32_t last, const Criteria& c) {
    MarkProgress progress(TextNo(481));
    // The scan stops as soon as the carrier is lost.
    for (std::int32_t n = first; n <= last && ComCarrier(); ++n) {
        ::MsgHeader h{};
        if (!FindReadableMsg(n, h)) continue;
        if (!Passes(h, c)) continue;
        // Only messages that MarkMessage reports as marked are shown and counted.
        if (MarkMessage(n)) progress.Add(h);
    }
    // Finish returns false when nothing was marked, and that choice selects text 482.
    if (!progress.Finish()) ComPrintln(SystemText(482));
}

bool Search() {
    ComPrintLF();
    ComPrintln(SystemText(460));
    const InputOptions& o = SharedInput;
    Criteria c;
    c.FromDay = DateDay(ComReadLine(SystemText(461), "", 6, HelpNo(461), o));
    c.ToDay = DateDay(ComReadLine(SystemText(462), "", 6, HelpNo(462), o));
    c.FromName = ComReadLine(SystemText(463), "", 30, HelpNo(463), o);
    c.ToName = ComReadLine(SystemText(464), "", 30, HelpNo(464), o);
    c.Subject = ComReadLine(SystemText(465), "", 40, HelpNo(465), o);
    c.Text = ComReadLine(SystemText(466), "", 40, HelpNo(466), o);
    ComPrintLF();
    // If the caller hangs up during the questions, true is returned so the sub-command is not
    // asked again.
    if (!ComCarrier()) return true;
    std::int32_t first = 0, last = 0;
    if (!AskRange(first, last)) return false;
    MarkRange(first, last, c);
    return true;
}

void ClearMarks() {
    // Clears the whole mark table, when one exists, and resets both mark positions to 1.
    if (Buffers.MessageMarks) std::fill_n(Buffers.MessageMarks.get(), MarkEntries, 0);
    MarkIndex = 1;
    MarkBase = 1;
}

// One sub-command; false when it has to be asked again (a range answered with 0).
bool MarkSubCommand(const std::string& word) {
    if (word == "?") {
        if (CurrentUserRecord()->ClearFlags & SCREEN_MENUS) ComClrScr();
        MenusGraph();
        ComShowFile(SystemPaths.MenusDir.str() + "/MARKMENU." + std::string(1, UserLanguage()));
        GlobalGraph();
        return false;
    }
    // A word starting with 1 to 9 is taken as a message number. The word is never empty here
    // because both callers drop empty words first.
    if (word[0] >= '1' && word[0] <= '9') {
        const std::int32_t n = StrToInt(word);
        if (MarkMessage(n)) ComPrintln(Amp(477, IntToStr(n)));
        else ComPrintln(SystemText(478));
    } else if (Is(word, 928)) {
        return Search();
    } else if (Is(word, 962)) {
        std::int32_t first = 0, last = 0;
        if (!AskRange(first, last)) return false;
        MarkRange(first, last, Criteria{});
    } else if (Is(word, 963)) {
        ClearMarks();
        ComPrintln(SystemText(476));
    } else if (Is(word, 985)) {
        // Text 235 is used for exactly one mark and text 483 for any other count.
        ComPrintln(Amp(MarkCount() == 1 ? 235 : 483, IntToStr(MarkCount())));
    } else {
        ComPrintln(SystemText(130));
    }
    return true;
}

}  // namespace

void MarkProgress::Add(const ::MsgHeader& h) {
    // The first row starts with the area name padded to 16 columns, the number padded to 5, and "
    // -> ", which makes 25 columns and matches the indent of later rows.
    if (count_ == 0) {
        ComPrintln(SystemText(heading_));
        ComPrint(PadRight(CurrentArea.Area.Name.view(), 16) + PadLeft(IntToStr(h.MsgNo), 5) + " -> ");
    } else if (count_ % MarksPerRow == 0) {
        ComPrintLF();
        ComPrint(std::string(25, ' '));
        LineCount = 1;
    }
    // '!' marks a message to the caller and '#' one from the caller. When both are true, '!' wins.
    // Any other message gets '.'.
    const bool toMe = (h.AddrFlags & MSGADDR_TO_LOCAL) && h.ToUser == CurrentUserRecNo;
    const bool fromMe = (h.AddrFlags & MSGADDR_FROM_LOCAL) && h.FromUser == CurrentUserRecNo;
    row_ += toMe ? '!' : fromMe ? '#' : '.';
    ++count_;
    last_ = h.MsgNo;
    // Shown a few at a time: one write for every message would cost more than the work.
    if (row_.size() >= 10 || count_ % MarksPerRow == 0) {
        ComPrint(row_);
        row_.clear();
    }
}

bool MarkProgress::Finish() {
    // Prints the characters still held, then the last marked number and the total.
    if (count_ == 0) return false;
    ComPrint(row_);
    row_.clear();
    ComPrintLF();
    ComPrintln("                      -> " + PadLeft(IntToStr(last_), 5) + " = " + IntToStr(count_));
    return true;
}

void MarkMessages() {
    Trace("Main.MarkMessages");
    const std::string given = TakeWord();
    // A sub-command given on the command line runs once, with no prompt loop, and its result is
    // ignored.
    if (!given.empty()) {
        MarkSubCommand(given);
        return;
    }
    // The menu is asked again after each sub-command until the answer is empty or the carrier is
    // gone.
    for (;;) {
        GetCom(SystemText(475), HelpNo(475));
        const std::string word = TakeWord();
        if (word.empty() || !ComCarrier()) return;
        MarkSubCommand(word);
    }
}

}  // namespace node
