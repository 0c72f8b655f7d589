/*
 * Searches messages for a phrase, in the current area or in every area the caller may reach, and
 * lists each hit as a header line. SearchMessages gets the phrase and the scope and allocates one
 * text buffer of MsgTextCapacity bytes. It passes that buffer to SearchArea for each area.
 * SearchArea reads headers record by record, tests the subject and then the text, and adds to the
 * shared count that picks the closing line.
 */
#include "node/commands/message_search.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/text_case.h"
#include "node/commands/area_commands.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_files.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/messages/message_buffer.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

// One area's messages that hold the phrase, each under the area's name when it is the
// first found there; the count found goes up.
void SearchArea(::AreaCfg& area, bool current, const std::string& phrase, std::span<std::uint8_t> text,
                std::int32_t& found) {
    bool named = false;
    ::MsgHeader h{};
    // Records are read from 0 until the library reports none, output is switched off, or the
    // carrier drops.
    for (std::int32_t rec = 0; OutputOn && ComCarrier() && Lib.FIOREADMSGHEADER(&h, &area, rec); ++rec) {
        // Killed messages keep their text to themselves; the right to read each is checked.
        if (!(h.MsgStatus & MSGSTAT_ALIVE) || !MayReadMsg(h, area)) continue;
        bool hit = HoldsPhrase(h.Subject.view(), phrase);
        // The text is read only when the subject missed and the header points at stored text.
        if (!hit && h.TextPos >= 0 && h.TextLen > 0) {
            // Copies of the packed header's numbers: no reference binds to them.
            const auto room = static_cast<std::int32_t>(text.size());
            const std::int32_t stored = h.TextLen;
            ::MsgHeader t = h;
            // The request is cut to the buffer, so a stored length of 9000 with a 4000-byte buffer
            // asks for 4000; the copy t leaves h as read for the header listing.
            t.TextLen = std::min(stored, room);
            // The current area reads through ReadCurrentAreaText, other areas through the
            // library's reader.
            if (current) ReadCurrentAreaText(t, text);
            else Lib.FIOREADMSGBUF(&t, &area, text.data());
            const std::int32_t read = t.TextLen;
            // Whatever length the reader reports is held within 0..room before it bounds the view
            // of the buffer.
            const std::int32_t got = std::clamp(read, 0, room);
            hit = HoldsPhrase(std::string_view(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(got)),
                              phrase);
        }
        if (!hit) continue;
        // The area heading is printed once, before its first hit only.
        if (!named) ComPrintln(InsertIdx(SystemText(358), area.Name.view(), "&&"));
        named = true;
        ShowHeaderLines(h.MsgNo, h);
        ++found;
    }
}

}  // namespace

bool HoldsPhrase(std::string_view text, std::string_view phrase) {
    // An empty phrase matches nothing.
    if (phrase.empty()) return false;
    return luma::UpCase(text).find(luma::UpCase(phrase)) != std::string::npos;
}

void SearchMessages() {
    Trace("Main.SearchMessages");
    std::string phrase = Trim(CommandLine);
    ClearCommandLine();
    if (phrase.empty()) {
        GetCom(SystemText(355), HelpNo(355));
        phrase = Trim(CommandLine);
        ClearCommandLine();
    }
    if (phrase.empty() || !ComCarrier()) return;
    const std::string choices = SystemText(357);
    // The first character of text 357 is the default key and the second selects every area,
    // compared without regard to case; with fewer than two characters the search stays in the
    // current area.
    const char scope = ComReadKey(SystemText(356), choices.empty() ? 0 : choices[0], choices, HelpNo(356));
    if (!ComCarrier()) return;
    const bool everywhere = choices.size() > 1 && UpCase(scope) == UpCase(choices[1]);
    WriteLog("Searched the messages");
    ComPrintLF();
    auto text = std::make_unique<std::uint8_t[]>(MsgTextCapacity);
    const std::span<std::uint8_t> buffer(text.get(), MsgTextCapacity);
    std::int32_t found = 0;
    if (!everywhere) {
        SearchArea(CurrentArea.Area, true, phrase, buffer, found);
    } else {
        ::AreaCfg area{};
        for (std::int32_t i = 0; OutputOn && ComCarrier() && ReadArea(area, i); ++i) {
            if (area.AreaFlags & AREAFLAG_EXTERNAL) continue;
            // The current area is recognised by its area code and searched through the loaded
            // CurrentArea under the caller's right 0; other areas need the library's access check
            // on the caller's registration.
            const bool current = area.AreaCode.view() == CurrentArea.Area.AreaCode.view();
            ::UsrAreaReg reg{};
            Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
            if (!current && !Lib.USRHAVEACCESS(0, &area, &reg, CurrentUserRecord())) continue;
            if (current && !HaveRight(0)) continue;
            SearchArea(current ? CurrentArea.Area : area, current, phrase, buffer, found);
        }
    }
    // No hit shows text 359; one hit shows 361 and more show 360, each with the count in place of
    // "&&".
    if (found == 0) ComPrintln(SystemText(359));
    else ComPrintln(InsertIdx(SystemText(found == 1 ? 361 : 360), IntToStr(found), "&&"));
}

}  // namespace node
