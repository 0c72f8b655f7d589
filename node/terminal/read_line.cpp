#include <algorithm>
#include <string>

#include "common/text_case.h"
#include "node/global/system_texts.h"
#include "node/global/user_fields.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/input_history.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/key_source.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/terminal_state.h"

namespace node {

InputOptions SharedInput{};
bool InsertMode = true;
bool (*PollNodeMessages)() = nullptr;
bool (*AutoReceive)() = nullptr;
std::string AutoReceiveSequence;

void StartCallInput() {
    SharedInput.CaseMode = CaseAsTyped;
    SharedInput.Mask = 0;
    SharedInput.TimeChecks = TimeChecksAll;
    ResetCallWarnings();
}

namespace {

int g_lastDay = 0;  // day of the month at the last look, 0 before the first

std::string Left(std::size_t n) {
    if (n == 0) return {};
    return n == 1 ? "\x1B[D" : "\x1B[" + IntToStr(static_cast<std::int32_t>(n)) + "D";
}
std::string Right(std::size_t n) {
    if (n == 0) return {};
    return n == 1 ? "\x1B[C" : "\x1B[" + IntToStr(static_cast<std::int32_t>(n)) + "C";
}

bool NameBoundary(char before) { return before == ' ' || before == '-' || before == '_'; }

// One run of the line editor over one line.
class LineEditor {
public:
    LineEditor(std::string_view prompt, std::string_view defaultText, std::uint8_t maxLength, std::uint16_t help,
               const InputOptions& o, std::size_t columns = 0)
        : prompt_(prompt), max_(maxLength), help_(help), o_(o), columns_(columns) {
        if (o_.CaseMode == CaseName) default_ = luma::NiceCase(defaultText);
        else if (o_.CaseMode == CaseUpper) default_ = luma::UpCase(defaultText);
        else default_ = std::string(defaultText);
        while (WordCount(default_) > o_.MaxWords) default_.pop_back();
    }

    std::string Run() {
        RecentKeys.clear();
        LineCount = 0;
        Start();
        for (;;) {
            std::uint8_t key = 0;
            bool extended = false;
            if (!WaitKey(key, extended)) return {};
            const Outcome outcome = Handle(key, extended);
            if (view_ > 0 && outcome == Outcome::Going) Render();
            if (outcome == Outcome::Help) {
                Start();
                continue;
            }
            if (AfterKey()) return {};
            if (outcome == Outcome::Done || Full()) return Finish();
        }
    }

private:
    enum class Outcome { Going, Done, Help };

    // The masked or plain form of part of the line.
    std::string Shown(std::string_view s) const {
        return o_.Mask != 0 ? std::string(s.size(), static_cast<char>(o_.Mask)) : std::string(s);
    }
    std::size_t Words() const { return WordCount(line_); }
    bool Ansi() const { return ComFlagSet(AnsiOn); }

    void Start() {
        line_ = default_;
        ComPrint(prompt_);
        const int room = 78 - static_cast<int>(ConWhereX());
        // A field that may be longer than its columns keeps its whole length and
        // scrolls sideways; that takes the cursor keys of ANSI.
        view_ = 0;
        if (columns_ > 0 && Ansi() && room > 0) {
            view_ = std::min<std::size_t>(columns_, static_cast<std::size_t>(room));
            width_ = max_;
            if (line_.size() > width_) line_.resize(width_);
            pos_ = line_.size();
            offset_ = 0;
            cursor_ = 0;
            Render();
            return;
        }
        width_ = std::min<std::size_t>(max_, static_cast<std::size_t>(std::max(room, 0)));
        if (line_.size() > width_) line_.resize(width_);
        pos_ = line_.size();
        if (CurColour.Background != 47)
            ComPrint(Shown(line_) + std::string(width_ - line_.size(), ' ') + Left(width_ - line_.size()));
        else
            ComPrint(Shown(line_));
    }

    // Waits for a key while the carrier holds, watching the call; false when the
    // prompt must end without a line.
    bool WaitKey(std::uint8_t& key, bool& extended) {
        SetComFlag(SysopBreak, false);
        ResetActivityTime();
        bool warned = false;
        // The call is watched every hundred response times; in between the wait sleeps
        // until a key comes or the next look is due.
        const std::uint32_t checkEvery = WatchInterval();
        std::uint32_t lastCheck = MsClock();
        for (;;) {
            const bool got = ComGetKey(key, extended);
            if (ComFlagSet(SysopBreak)) Redraw();
            if (got) return true;
            if (!ComCarrier()) return false;
            if (const std::uint32_t since = MsSince(lastCheck); since < checkEvery) {
                WaitForKeys(checkEvery - since);
                if (MsSince(lastCheck) < checkEvery) continue;
            }
            lastCheck = MsClock();
            const bool allChecks = o_.TimeChecks != TimeChecksOff && o_.TimeChecks != TimeChecksIdleOnly;
            const bool messages = allChecks && o_.TimeChecks != TimeChecksNoMessages;
            if (messages && PollNodeMessages && PollNodeMessages()) SetComFlag(SysopBreak, true);
            int year = 0, month = 0, day = 0;
            GetDate(year, month, day);
            if (day != g_lastDay) {
                // A new day gives the caller the day's minutes again.
                if (g_lastDay != 0) SetUserMinutesLeft(UserDailyMinutes());
                g_lastDay = day;
            }
            if (o_.TimeChecks != TimeChecksOff && CheckInactivity(warned)) return false;
            if (allChecks && CheckTimeLeft()) return false;
            if (ComFlagSet(SysopBreak)) Redraw();
        }
    }

    void Redraw() {
        if (view_ > 0) {
            ComPrint(prompt_);
            cursor_ = 0;
            Render();
        } else {
            ComPrint(prompt_ + Shown(line_) + Left(line_.size() - pos_));
        }
        SetComFlag(SysopBreak, false);
    }

    // Output that follows each key on a line shown whole; a scrolling line is shown
    // again as a whole after the key (Render).
    void Echo(const std::string& text) const {
        if (view_ == 0) ComPrint(text);
    }

    // The part of a scrolling line that fits its columns, the cursor within it.
    void Render() {
        if (pos_ < offset_) offset_ = pos_;
        if (pos_ >= offset_ + view_) offset_ = pos_ - view_ + 1;
        // No blank columns at the end while the line is longer than they are.
        if (line_.size() + 1 > view_) offset_ = std::min(offset_, line_.size() + 1 - view_);
        else offset_ = 0;
        const std::string shown = Shown(std::string_view(line_).substr(std::min(offset_, line_.size()), view_));
        const std::size_t at = pos_ - offset_;
        ComPrint(Left(cursor_) + shown + std::string(view_ - shown.size(), ' ') + Left(view_ - at));
        cursor_ = at;
    }

    // Replaces what is shown of the line by text, cursor at its end.
    void ReplaceLine(const std::string& text) {
        std::string out = Left(pos_) + std::string(line_.size(), ' ') + Left(line_.size());
        line_ = text.substr(0, width_);
        pos_ = line_.size();
        Echo(out + Shown(line_));
    }

    Outcome Handle(std::uint8_t key, bool extended) {
        if (extended) {
            switch (key) {
                case KeyHome: Echo(Left(pos_)); pos_ = 0; break;
                case KeyEnd: Echo(Right(line_.size() - pos_)); pos_ = line_.size(); break;
                case KeyLeft:
                    if (Ansi() && pos_ > 0) { Echo(Left(1)); --pos_; }
                    break;
                case KeyRight:
                    if (Ansi() && pos_ < line_.size() && pos_ < width_) { Echo(Right(1)); ++pos_; }
                    break;
                case KeyUp: ReplaceLine(History.Previous()); break;
                case KeyDown: ReplaceLine(History.Next()); break;
                case KeyIns: InsertMode = !InsertMode; break;
                case KeyDel:
                    if (pos_ < line_.size()) {
                        line_.erase(pos_, 1);
                        const std::string rest = Shown(std::string_view(line_).substr(pos_));
                        Echo(rest + " " + Left(rest.size() + 1));
                    }
                    break;
                default: break;
            }
            return Outcome::Going;
        }
        switch (key) {
            case '\r': return EndOfInput();
            case 27:
                if (o_.EscapeEnds) {
                    line_ += '\x1B';
                    return Outcome::Done;
                }
                ReplaceLine(default_);
                return Outcome::Going;
            case 8: Backspace(); return Outcome::Going;
            default:
                if (key >= 32) Printable(static_cast<char>(key));
                return Outcome::Going;
        }
    }

    Outcome EndOfInput() {
        if (line_ == "?" && help_ > 0) {
            ComPrintln("\x1B[0m");
            ShowHelp(help_);
            LineCount = 0;
            return Outcome::Help;
        }
        if (Words() < o_.MinWords) return Outcome::Going;
        return Outcome::Done;
    }

    void Backspace() {
        if (pos_ == 0 && Ansi()) return;
        if (!Ansi()) {
            if (line_.empty()) return;
            line_.pop_back();
            pos_ = line_.size();
            ComPrint("\b \b");
            return;
        }
        line_.erase(--pos_, 1);
        const std::string rest = Shown(std::string_view(line_).substr(pos_));
        Echo("\b" + rest + " " + Left(rest.size() + 1));
    }

    void Printable(char c) {
        if (!Ansi()) pos_ = line_.size();  // without cursor keys, typing appends
        const bool underCursorIsSpace = pos_ < line_.size() && line_[pos_] == ' ';
        if (c == ' ' && Words() >= o_.MaxWords && !underCursorIsSpace) return;
        if (o_.CaseMode == CaseName) {
            const bool upper = pos_ == 0 || NameBoundary(line_[pos_ - 1]);
            c = upper ? UpCase(c) : LowCase(c);
        } else if (o_.CaseMode == CaseUpper) {
            c = UpCase(c);
        }
        const bool grows = InsertMode || pos_ == line_.size();
        if (grows && line_.size() >= width_) return;
        if (InsertMode) {
            line_.insert(pos_, 1, c);
            ++pos_;
            const std::string rest = Shown(std::string_view(line_).substr(pos_));
            Echo(Shown(std::string(1, c)) + rest + Left(rest.size()));
        } else {
            if (pos_ < line_.size()) line_[pos_] = c;
            else line_ += c;
            ++pos_;
            Echo(Shown(std::string(1, c)));
        }
    }

    // After every key: the terminal's upload request, the carrier.  True when the
    // prompt must end without a line.
    bool AfterKey() {
        if (!AutoReceiveSequence.empty()) {
            if (const auto at = RecentKeys.find(AutoReceiveSequence); at != std::string::npos) {
                RecentKeys.erase(at, AutoReceiveSequence.size());
                if (AutoReceive && !AutoReceive()) ComPrintln(SystemText(707));
            }
        }
        return !ComCarrier();
    }

    // The line reached its maximum length with end-when-full: the input ends, and with
    // word wrap the unfinished last word goes on to the next input.
    bool Full() {
        if (!o_.EndWhenFull || line_.size() < width_ || width_ == 0) return false;
        if (o_.WrapWord) {
            const std::size_t cut = line_.find_last_of(" -");
            if (cut != std::string::npos && cut + 1 < line_.size()) {
                const std::string tail = line_.substr(cut + 1);
                ComPrint(std::string(tail.size(), '\b') + std::string(tail.size(), ' '));
                ComPrintLF();
                TypeAhead = ("\b" + tail + TypeAhead).substr(0, TypeAheadMax);
                line_.resize(cut + 1);
            }
        }
        return true;
    }

    std::string Finish() {
        if (o_.Mask == 0) History.Add(line_);
        ComPrintln("\x1B[0m");
        return line_;
    }

    std::string prompt_;
    std::string default_;
    std::uint8_t max_;
    std::uint16_t help_;
    InputOptions o_;
    std::string line_;
    std::size_t pos_ = 0;    // characters in front of the cursor
    std::size_t width_ = 0;  // the maximum length on this screen
    std::size_t columns_;    // > 0: the columns of a field that scrolls sideways
    std::size_t view_ = 0;   // the columns in use while it scrolls, else 0
    std::size_t offset_ = 0; // the first character shown
    std::size_t cursor_ = 0; // the cursor's column within them
};

}  // namespace

std::string ComReadLine(std::string_view prompt, std::string_view defaultText, std::uint8_t maxLength,
                        std::uint16_t help, const InputOptions& options) {
    TermTrace("ZCom.ComReadLine");
    // A call that is ending asks nothing more.
    if (!CallGoesOn()) return {};
    LineEditor editor(prompt, defaultText, maxLength, help, options);
    return editor.Run();
}

std::string ComReadField(std::string_view prompt, std::string_view defaultText, std::uint8_t maxLength,
                         std::uint8_t columns, const InputOptions& options) {
    TermTrace("ZCom.ComReadLine");
    LineEditor editor(prompt, defaultText, maxLength, 0, options, columns);
    return editor.Run();
}

}  // namespace node
