#include "node/terminal/output.h"

#include <cstring>

#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/key_source.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"

namespace node {
namespace {

constexpr std::size_t kPendingMax = 255;
constexpr std::uint8_t kStopKey = 80;  // Ctrl-X as an extended key (cursor down has the same code)

// A pending text never grows beyond 255 characters.
void Append(std::string& s, char c) {
    if (s.size() < kPendingMax) s.push_back(c);
}
void Append(std::string& s, std::string_view t) {
    for (char c : t) Append(s, c);
}

// The decimal number at the front of s (leading digits), or dflt when there are none.
int LeadingNumber(std::string_view s, int dflt) {
    int n = 0;
    std::size_t i = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = std::min(n * 10 + (s[i] - '0'), 9999);
    return i == 0 ? dflt : n;
}

// Follows the colour an "m" sequence sets.  params: the characters between ESC [
// and the final m, the m included.
void TrackColour(std::string_view p) {
    ColourState pending = CurColour;
    bool fg = false, bg = false, bold = false, blink = false;
    auto endsValue = [&](std::size_t k) { return k < p.size() && (p[k] == ';' || p[k] == 'm'); };
    for (std::size_t k = 0; k < p.size();) {
        char c = p[k];
        if (c == '0' && endsValue(k + 1)) {
            pending.Foreground = 37;
            pending.Background = 40;
            pending.Bold = pending.Blink = false;
            fg = bg = bold = blink = true;
            k += 1;
        } else if (c == '1' && endsValue(k + 1)) {
            pending.Bold = true;
            bold = true;
            k += 1;
        } else if ((c == '3' || c == '4') && k + 1 < p.size() && p[k + 1] >= '0' && p[k + 1] <= '7' &&
                   endsValue(k + 2)) {
            auto value = static_cast<std::uint8_t>((c == '3' ? 30 : 40) + (p[k + 1] - '0'));
            (c == '3' ? pending.Foreground : pending.Background) = value;
            (c == '3' ? fg : bg) = true;
            k += 2;
        } else if (c == '2' && k + 1 < p.size() && p[k + 1] == 'J') {
            LineCount = 1;
            k += 2;
        } else if (c == ';') {
            k += 1;
        } else if (c == 'm') {
            if (fg) CurColour.Foreground = pending.Foreground;
            if (bg) CurColour.Background = pending.Background;
            if (bold) CurColour.Bold = pending.Bold;
            if (blink) CurColour.Blink = pending.Blink;
            return;
        } else {
            return;  // a value this tracking does not know: the sequence changes nothing
        }
    }
}

// One call of ComPrint: the two pending texts and the column count.
class Printer {
public:
    explicit Printer(std::string_view text) : text_(text) {}

    void Run() {
        OutputOn = true;
        if (!OutTableReady) OutIBM();
        col_ = ConWhereX();
        remote_ = ComFlagSet(RemoteOn);
        for (i_ = 0; i_ < text_.size();) {
            if (col_ >= 80) {
                Wrap();
                if (!OutputOn) return;
            }
            auto c = static_cast<std::uint8_t>(text_[i_]);
            switch (c) {
                case 7:
                    if (ComFlagSet(BeepLocal)) Append(local_, '\a');
                    if (ComFlagSet(BeepRemote)) Append(caller_, '\a');
                    ++i_;
                    break;
                case 8:
                    Append(local_, '\b');
                    Append(caller_, '\b');
                    if (col_ > 1) --col_;
                    ++i_;
                    break;
                case 13:
                    Append(local_, "\r\n");
                    Append(caller_, "\r\n");
                    Flush();
                    col_ = 0;
                    CountLine();
                    if (OutputOn) PollKeys();
                    if (!OutputOn) return;
                    ++i_;
                    break;
                case 27:
                    if (ComFlagSet(AnsiOn)) PassEscape();
                    else ImitateEscape();
                    break;
                default:
                    if (c >= 32) Printable(c);
                    ++i_;
                    break;
            }
        }
        Flush();
    }

private:
    void Printable(std::uint8_t c) {
        auto t = static_cast<char>(OutTable[c]);
        Append(local_, t);
        if (t == '+') {
            if (PlusRun == 2) {
                Append(caller_, " \b");
                PlusRun = 0;
            }
            ++PlusRun;
        } else {
            PlusRun = 0;
        }
        Append(caller_, t);
        ++col_;
    }

    void Flush() {
        if (remote_ && !caller_.empty()) ComPut(caller_);
        if (!local_.empty()) ConWrite(local_);
        caller_.clear();
        local_.clear();
    }

    // The column has reached the screen's edge: break the line at its last space.
    void Wrap() {
        std::size_t sp = local_.rfind(' ');
        if (sp != std::string::npos) {
            ConWrite(local_.substr(0, sp) + "\r\n");
            local_.erase(0, sp + 1);
            std::size_t csp = caller_.rfind(' ');
            if (remote_ && csp != std::string::npos) {
                ComPut(caller_.substr(0, csp) + "\r\n");
                caller_.erase(0, csp + 1);
            }
        }
        col_ = 0;
        CountLine();
    }

    void CountLine() {
        ++LineCount;
        if (ScreenLength != 0 && LineCount >= static_cast<std::int32_t>(ScreenLength)) OutputOn = More();
    }

    // A key typed while output runs: Ctrl-X ends the output; every other key waits in
    // TypeAhead for the next input, in the order typed.  A cursor key is such a key
    // too, cursor down included: pressed while a screen is drawn, it is meant for that
    // screen, and must neither be lost nor cut the drawing short.
    void PollKeys() {
        std::string saved;
        saved.swap(TypeAhead);
        std::uint8_t key = 0;
        bool extended = false;
        const bool got = TermGetKey(key, extended);
        const bool stop = got && extended && key == kStopKey && KeyTypedAsControl();
        TypeAhead.swap(saved);
        if (!got) return;
        if (stop) OutputOn = false;
        else AddTypedKey(key, extended);
    }

    // ESC with AnsiOn set: the sequence passes through; its characters are counted
    // as printed, so the count is corrected here for what they do on the screen.
    void PassEscape() {
        Append(local_, '\x1B');
        Append(caller_, '\x1B');
        std::size_t esc = i_++;
        if (esc + 2 >= text_.size() || text_[esc + 1] != '[') return;
        for (std::size_t j = esc + 2; j < text_.size(); ++j) {
            char f = text_[j];
            if (!std::strchr("mCDABHK", f) || f == '\0') continue;
            std::string_view between = text_.substr(esc + 2, j - esc - 2);
            if (f == 'C') col_ += LeadingNumber(between, 1);
            if (f == 'D') col_ -= LeadingNumber(between, 1);
            if (f == 'm') TrackColour(text_.substr(esc + 2, j - esc - 1));
            col_ -= static_cast<int>(j - esc);
            return;
        }
    }

    // ESC with AnsiOn clear: the caller's terminal cannot take sequences, so they are
    // removed, and cursor moves to the right and left are imitated.
    void ImitateEscape() {
        std::size_t esc = i_;
        if (esc + 1 >= text_.size() || text_[esc + 1] != '[') {
            ++i_;
            return;
        }
        for (std::size_t j = esc + 1; j < text_.size(); ++j) {
            char f = text_[j];
            if (f == '2' && j + 1 < text_.size() && text_[j + 1] == 'J') LineCount = 1;
            if (f == '\0' || !std::strchr("ABCDHJRfkmnrs", f)) continue;
            int n = LeadingNumber(text_.substr(esc + 2, j - esc - 2), 1);
            if (f == 'C') {
                for (int k = 0; k < n; ++k) {
                    Append(local_, ' ');
                    Append(caller_, ' ');
                }
                col_ += n;
            } else if (f == 'D') {
                for (int k = 0; k < n; ++k) {
                    Append(local_, '\b');
                    Append(caller_, '\b');
                }
                col_ -= n;
            } else if (f == 'H') {
                col_ = 1;
            }
            i_ = j + 1;
            return;
        }
        ++i_;  // no final letter: only the ESC goes
    }

    std::string_view text_;
    std::size_t i_ = 0;
    int col_ = 0;
    bool remote_ = false;
    std::string local_, caller_;
};

}  // namespace

void ComPrint(std::string_view text) {
    TermTrace("ZCom.ComPrint");
    Printer(text.substr(0, 255)).Run();
}

void ComPrintln(std::string_view text) {
    TermTrace("ZCom.ComPrintln");
    std::string line(text);
    line += "\r\n";
    ComPrint(std::string_view(line).substr(0, 255));
}

void ComPrintLF() {
    TermTrace("ZCom.ComPrintLF");
    ComPrint("\r\n");
}

std::string ANSIColorStr() {
    TermTrace("ZCom.ANSIColorStr");
    std::string s = CurColour.Bold ? "\x1B[0;1" : "\x1B[0";
    if (CurColour.Blink) s += ";5";
    if (CurColour.Foreground >= 30 && CurColour.Foreground <= 36) s += ";" + std::to_string(CurColour.Foreground);
    if (CurColour.Background >= 41 && CurColour.Background <= 47) s += ";" + std::to_string(CurColour.Background);
    return s + "m";
}

void ComGotoXY(std::uint8_t x, std::uint8_t y) {
    TermTrace("ZCom.ComGotoXY");
    if (x == 1) ComPrint("\x1B[" + std::to_string(y) + "H");
    else ComPrint("\x1B[" + std::to_string(y) + ";" + std::to_string(x) + "H");
    LineCount = 0;
}

void ComCurRight(std::uint8_t n) {
    TermTrace("ZCom.ComCurRight");
    ComPrint(n == 1 ? std::string("\x1B[C") : "\x1B[" + std::to_string(n) + "C");
}

void ComClrScr() {
    TermTrace("ZCom.ComClrScr");
    ComPrint("\x1B[2J\x1B[1H");
    LineCount = 0;
}

void ComBox(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
    TermTrace("ZCom.ComBox");
    int inner = x2 - x1 - 1;
    std::string bar(static_cast<std::size_t>(std::max(inner, 0)), '\xC4');
    auto at = [](int row, int colm) { return "\x1B[" + std::to_string(row) + ";" + std::to_string(colm) + "H"; };
    ComPrint(at(y1, x1) + "\xDA" + bar + "\xBF");
    ComPrint(at(y2, x1) + "\xC0" + bar + "\xD9");
    for (int y = y1 + 1; y < y2; ++y) ComPrint(at(y, x1) + "\xB3" + "\x1B[" + std::to_string(inner) + "C\xB3");
    LineCount = 0;
}

}  // namespace node
