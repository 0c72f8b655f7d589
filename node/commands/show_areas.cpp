/*
 * Lists the message areas the caller may enter, each on one line with its name and, for member
 * areas, the unread count and the count addressed to the caller. It lists either every such area
 * or, in new-only mode, only member areas that have something new. The current area's registration
 * is saved before the scan so its counts are current, and reloaded afterwards. In new-only mode, a
 * line for an area with nothing new is written over by backspacing to its start.
 */
#include "node/commands/show_areas.h"

#include <string>

#include "common/text_insert.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_files.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/support/number_routines.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

constexpr std::size_t NameWidth = 30;

// Carrier counts as present on a local session that has no remote line.
bool Carrier() { return !ComFlagSet(RemoteOn) || ComCarrier(); }

// The unread counts in words: exactly one of texts 500 to 506.
std::string CountText(std::int32_t fresh, std::int32_t toMe) {
    // No unread messages gives text 500, whatever toMe is.
    if (fresh == 0) return SystemText(500);
    if (fresh == 1 && toMe == 0) return SystemText(501);
    if (fresh == 1 && toMe == 1) return SystemText(502);
    if (toMe == 0) return InsertIdx(SystemText(503), IntToStr(fresh), "&&");
    if (toMe == 1) return InsertIdx(SystemText(504), IntToStr(fresh), "&&");
    // For example, fresh 3 and toMe 2 gives text 505 with 3 at "&1" and 2 at "&2". Fresh 3 and
    // toMe 3 falls through to text 506.
    if (toMe != fresh) return InsertIdx(InsertIdx(SystemText(505), IntToStr(fresh), "&1"), IntToStr(toMe), "&2");
    return InsertIdx(SystemText(506), IntToStr(fresh), "&&");
}

}  // namespace

void ShowAreas(bool newOnly) {
    Trace("Main.ShowAreas");
    if (!newOnly) {
        const std::string choices = SystemText(516);
        // The answer may stand on the command line ("L N"); else one key is asked.
        char key = TakeWord().empty() ? 0 : CurrentWord[0];
        if (key == 0) key = ComReadKey(SystemText(515), FirstChar(choices), choices, HelpNo(515));
        if (key == 0) return;
        // Only a key equal to the first character of text 516 selects new-only mode. A key of 0,
        // from no answer, ends the command.
        newOnly = UpCase(key) == UpCase(FirstChar(choices));
    }
    bool shown = false;
    ComPrintLF();
    ComPrintln(SystemText(510));
    ComPrintln(SystemText(511));
    SaveAreaReg();  // the current area counts from the caller's latest LastRead
    ::AreaCfg area{};
    std::string backOver;
    // The listing stops at the last area, on lost carrier, or once OutputOn is cleared.
    for (std::int32_t i = 0; ReadArea(area, i) && Carrier() && OutputOn; ++i) {
        ::UsrAreaReg reg{};
        Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
        const bool member = (reg.RegFlags & REGFLAG_MEMBER) != 0;
        // Areas without access are always skipped. Non-members are skipped only in new-only mode;
        // in the full list they get text 535.
        if (!Lib.USRHAVEACCESS(0, &area, &reg, CurrentUserRecord()) || (newOnly && !member)) continue;
        const std::string name = PadRight(area.Name.view(), NameWidth);
        const bool netMember = (area.AreaFlags & AREAFLAG_TARNNET) != 0 && member;
        const std::string head = InsertIdx(netMember ? SystemText(513) : SystemText(512), name, "&2");
        ComPrint(head);
        // Back over all the line's head put on screen (its colour codes take no room).
        backOver = std::string(StripAnsi(head, 1024).size(), '\b');
        if (member) {
            LumaLong lastRead = reg.LastRead, high = 0, fresh = 0, toMe = 0;
            Lib.FIOREADMSGSTATUS(&area, &lastRead, CurrentUserRecNo, &high, &fresh, &toMe);
            if (newOnly && fresh == 0 && toMe == 0) {
                ComPrint(backOver);  // the next area's line goes over this one
                continue;
            }
            shown = true;
            ComPrint(SystemText(534));
            ComPrint(CountText(fresh, toMe));
            ComPrintLF();
        } else {
            ComPrint(SystemText(535));
            ComPrintLF();
        }
    }
    LoadAreaReg();
    // After the last area, blanks followed by backspaces clear the width of the last area's line.
    // When no member area was counted, text 521 is shown instead, even if non-member lines were
    // listed.
    if (shown) ComPrint(std::string(backOver.size(), ' ') + backOver);
    else ComPrintln(SystemText(521));
}

}  // namespace node
