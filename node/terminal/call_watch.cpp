/*
 * Watches a waiting prompt. WaitCallKey polls for keys and, every WatchInterval, asks
 * CallWatchEnds, which applies the inactivity rule and the time-left rule. Both rules show their
 * texts over the prompt line with ShowOverPrompt. When the call must end, they set CallMustEnd in
 * CallWarnings, which keeps CallGoesOn false for every later prompt. Bits 2 to 8 of CallWarnings
 * record which time warnings were given.
 */
#include "node/terminal/call_watch.h"

#include <algorithm>
#include <string>

#include "node/control/node_state.h"
#include "node/global/system_texts.h"
#include "node/global/user_fields.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_source.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {

std::uint16_t CallWarnings = 0;

namespace {
std::uint32_t g_lastActivityMs = MsClock();

// The bits from to to inclusive: Bits(2, 4) is 0x1C.
constexpr std::uint16_t Bits(int from, int to) {
    std::uint16_t b = 0;
    for (int i = from; i <= to; ++i) b = static_cast<std::uint16_t>(b | (1u << i));
    return b;
}

struct TimeWarning {
    int MinutesLeft;     // given at this many minutes left or fewer
    int Bit;             // unless this bit is set
    const char* Next;    // the next warning, for "&2"
    std::uint16_t Sets;  // the bits it sets
};
// Ordered from fewest minutes up, so CheckTimeLeft picks the closest warning. Each sets its own
// bit and every bit of the larger warnings, so a first look at 3 minutes left shows only the
// 3-minute warning and no 5- or 30-minute one afterwards.
constexpr TimeWarning TimeWarnings[] = {
    {1, 8, "0", Bits(2, 8)},  {2, 7, "1", Bits(2, 7)}, {3, 6, "2", Bits(2, 6)},  {4, 5, "3", Bits(2, 5)},
    {5, 4, "4", Bits(2, 4)},  {15, 3, "5", Bits(2, 3)}, {30, 2, "15", Bits(2, 2)},
};
}  // namespace

void ResetCallWarnings() { CallWarnings = 0; }

void ResetActivityTime() { g_lastActivityMs = MsClock(); }

std::uint32_t IdleSeconds() { return MsSince(g_lastActivityMs) / 1000; }

void ShowOverPrompt(std::string_view text) {
    if (ComFlagSet(AnsiOn)) {
        const std::size_t column = ConWhereX();
        // ESC [ n D moves the cursor back to the start of the prompt line; with the cursor at
        // column 20 and a 12-character text shown, 8 blanks follow.
        std::string line = "\x1B[" + IntToStr(static_cast<std::int32_t>(column)) + "D" + std::string(text);
        // Blanks over what is left of the old line.
        const std::size_t shown = StripAnsi(text).size();
        if (shown < column) line += std::string(column - shown, ' ');
        ComPrintln(line);
    } else {
        ComPrintLF();
        ComPrintln(text);
    }
}

bool CheckInactivity(bool& warned) {
    // With the check off in the node config, idle counts as 0 and the rule never fires.
    const std::uint32_t idle = NodeCfg.InactivityCheck ? IdleSeconds() : 0;
    const std::uint32_t limit = MainCfg.InactivityTime;
    // With a limit of 180 seconds, the warning comes after 181 idle seconds and the end after 191.
    if (idle > limit + 10) {
        ShowOverPrompt(SystemText(171));
        CallWarnings |= CallMustEnd;
        return true;
    }
    // warned keeps the warning to one per prompt.
    if (idle > limit && !warned) {
        warned = true;
        ShowOverPrompt(SystemText(170));
        SetComFlag(SysopBreak, true);
    }
    return false;
}

std::int32_t CallMinutesLeft() {
    // Example: 60 minutes left at login and a login 125 seconds ago give 58.
    return static_cast<std::int32_t>(UserMinutesLeft()) - SecondsSince(LoginTime, SecondsOfDay()) / 60;
}

bool CheckTimeLeft() {
    const std::int32_t left = CallMinutesLeft();
    if (left <= 0) {
        ShowOverPrompt(SystemText(173));
        CallWarnings |= CallMustEnd;
        return true;
    }
    if (left > 30) {
        // Above 30 minutes the given warnings are cleared, so they are given again if the time
        // left drops once more.
        CallWarnings = static_cast<std::uint16_t>(CallWarnings & ~Bits(2, 8));
        return false;
    }
    for (const auto& w : TimeWarnings) {
        if (left > w.MinutesLeft || (CallWarnings & (1u << w.Bit)) != 0) continue;
        std::string text = InsertIdx(SystemText(172), IntToStr(left), "&1");
        ShowOverPrompt(InsertIdx(text, w.Next, "&2"));
        SetComFlag(SysopBreak, true);
        CallWarnings |= w.Sets;
        break;
    }
    return false;
}

bool CallGoesOn() { return ComCarrier() && (CallWarnings & CallMustEnd) == 0; }

bool CallWatchEnds(bool& warned) {
    if (SharedInput.TimeChecks == TimeChecksOff) return false;
    if (CheckInactivity(warned)) return true;
    return SharedInput.TimeChecks != TimeChecksIdleOnly && CheckTimeLeft();
}

bool WaitCallKey(std::uint8_t& key, bool& extended, std::uint32_t pollMs, void (*idle)()) {
    if (!CallGoesOn()) return false;
    ResetActivityTime();
    bool warned = false;
    const std::uint32_t every = WatchInterval();
    std::uint32_t lastLook = MsClock();
    for (;;) {
        if (ComGetKey(key, extended)) return true;
        if (!ComCarrier()) return false;
        if (idle) idle();
        WaitForKeys(std::min(pollMs, every));
        if (MsSince(lastLook) >= every) {
            lastLook = MsClock();
            if (CallWatchEnds(warned)) return false;
        }
    }
}

}  // namespace node
