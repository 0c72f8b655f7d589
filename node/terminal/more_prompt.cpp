#include <climits>
#include <string>

#include "common/text_case.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

// Waits for a key; false when the carrier goes while waiting, or when the caller has
// said nothing for the board's inactivity time (the call must then end, as at every
// other prompt: a silent caller never holds the line at a listing's page prompt).
bool WaitKey(std::uint8_t& key, bool& extended) {
    if (!CallGoesOn()) return false;
    ResetActivityTime();
    bool warned = false;
    while (!TermGetKey(key, extended)) {
        if (!ComCarrier()) return false;
        WaitForKeys(WatchInterval());
        if (CallWatchEnds(warned)) return false;
    }
    return true;
}

}  // namespace

bool More() {
    TermTrace("ZCom.More");
    // The prompt's own text may wrap at the screen's edge and count a line: it never asks
    // for a page itself.
    static bool showing = false;
    if (showing) return true;
    struct Showing {
        Showing() { showing = true; }
        ~Showing() { showing = false; }
    } scope;
    if (!CallGoesOn()) return false;  // a call that is ending shows no more
    if (ConWhereX() < 80) ComPrint(" \b");
    std::string colour = ANSIColorStr();
    ComPrint(TermSystemText(125));
    std::uint8_t key = 0;
    bool extended = false;
    for (;;) {
        if (!WaitKey(key, extended)) return false;
        if (!extended) key = luma::UpCaseChar(key);
        if (extended || key != '?') break;
        ComPrint(std::string(static_cast<std::size_t>(ConWhereX() - 1), '\b'));
        ComPrint(TermSystemText(126));
    }
    // The answer letters are the second and third characters of the text, whatever the language.
    std::string letters = TermSystemText(127);
    bool goOn = true;
    if (!extended && letters.size() > 1 && key == static_cast<std::uint8_t>(letters[1])) {
        goOn = false;
        LineCount = 0;
    } else if (!extended && letters.size() > 2 && key == static_cast<std::uint8_t>(letters[2])) {
        LineCount = INT32_MIN;
    } else {
        LineCount = 1;
    }
    std::size_t n = static_cast<std::size_t>(ConWhereX() - 1);
    ComPrint(std::string(n, '\b') + std::string(n, ' ') + std::string(n, '\b'));
    ComPrint(colour);
    return goOn;
}

}  // namespace node
