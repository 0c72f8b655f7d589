/*
 * Asks which editor to use and prepares the message buffer before running it. The keys offered
 * depend on the caller's ANSI flag, and the answer is compared with the first letters of system
 * texts 42, 44 and 43.
 */
#include "node/messages/editor_choice.h"

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/global/system_texts.h"
#include "node/messages/fullscreen_editor.h"
#include "node/messages/line_editor.h"
#include "node/messages/message_buffer.h"
#include "node/messages/quoting.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/prompts.h"

namespace node {

bool EditMessage(const ::MsgHeader& header, ::AreaCfg& area) {
    const bool ansi = (CurrentUserRecord()->TermFlags & TERM_ANSI) != 0;
    const std::string choices = ansi ? SystemText(42) : SystemText(43);
    // The default is the first offered key; an empty key set gives no default.
    const char answer = ComReadKey(SystemText(759), choices.empty() ? 0 : choices[0], choices, HelpNo(759));
    if (!CallGoesOn()) return false;
    if (answer == SystemTextChar(42, 1)) {
        bool quoted = false;
        if (MsgBuffer.Mode == ModeReply) {
            const char quote = ComReadKey(SystemText(710), SystemTextChar(41, 1), SystemText(41), HelpNo(710));
            if (!CallGoesOn()) return false;
            // Any answer other than the first letter of text 41 quotes the message being answered.
            if (quote != SystemTextChar(41, 1)) quoted = QuoteMessage(header, area);
        }
        // Without a quote, the header is loaded and the text emptied, except in ModeLoaded, where
        // the buffer already holds both.
        if (!quoted && MsgBuffer.Mode != ModeLoaded) {
            LoadHeader(header);
            MsgBuffer.Length = 0;
        }
        return FullScreenEditor(area);
    }
    if (answer == SystemTextChar(44, 1)) {
        LoadHeader(header);
        return CaptureMode(area);
    }
    if (answer == SystemTextChar(43, 1)) {
        LoadHeader(header);
        return LineEditor(area);
    }
    // An answer that matches none of the editors saves nothing.
    return false;
}

}  // namespace node
