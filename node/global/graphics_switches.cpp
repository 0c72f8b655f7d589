/*
 * Sets the ANSI output flag and the character set from the current user record. GlobalGraph
 * applies the terminal settings, and the three context switches then set ANSI from the user's
 * per-context graphics bits.
 */
#include "node/global/graphics_switches.h"

#include <cstdint>

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/global/trace.h"
#include "node/terminal/line_charset.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"

namespace node {
namespace {

const ::LocalUsr& User() { return *CurrentUserRecord(); }

void ContextGraph(std::uint8_t bit) {
    // Without ANSI in the terminal flags the flag is left untouched, so these switches never turn
    // ANSI on for such a caller.
    if (User().TermFlags & TERM_ANSI) SetComFlag(AnsiOn, (User().GraphicsFlags & bit) != 0);
}

}  // namespace

void GlobalGraph() {
    Trace("ZGlobal.GlobalGraph");
    SetComFlag(AnsiOn, (User().TermFlags & TERM_ANSI) != 0);
    if (User().TermFlags & TERM_IBM_CHARS) OutIBM();
    else OutAscII();
    ApplyCharsetChoice(User().CharSet);
}

void MenusGraph() {
    Trace("ZGlobal.MenusGraph");
    ContextGraph(SCREEN_MENUS);
}

void MsgGraph() {
    Trace("ZGlobal.MsgGraph");
    ContextGraph(SCREEN_MESSAGES);
}

void BulletGraph() {
    Trace("ZGlobal.BulletGraph");
    ContextGraph(SCREEN_BULLETINS);
}

}  // namespace node
