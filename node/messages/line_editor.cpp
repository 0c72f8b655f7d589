/*
 * Two editors that only append to the message buffer. The line editor echoes each key and asks on
 * Escape whether to go on, save or drop; capture mode takes keys silently until F2 saves or Down
 * leaves. Both empty the text first, save through SaveMessage and then print the new message
 * number.
 */
#include "node/messages/line_editor.h"

#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/messages/editor_keys.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_save.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

constexpr std::uint32_t KeyPollMs = 5;

// Enter and bytes from 32 up count as text, and Escape (27) passes this test too; the line editor
// excludes it, while capture mode stores it.
bool TextKey(std::uint8_t key, bool extended) { return !extended && (key == '\r' || key >= 32); }

bool SaveAndTell(::AreaCfg& area) {
    if (!SaveMessage(area)) return false;
    ComPrintLF();
    ShowSavedNumber(MsgBuffer.Header.MsgNo);
    return true;
}

}  // namespace

bool LineEditor(::AreaCfg& area) {
    Trace("ZMsg.LineEditor");
    MsgBuffer.Length = 0;
    ComPrintLF();
    ComPrintln(SystemText(750));
    ComPrintln(SystemText(751));
    for (;;) {
        std::uint8_t key = 0;
        bool extended = false;
        if (!WaitEditorKey(key, extended, KeyPollMs)) return false;
        if (extended && key == KeyF2) return SaveAndTell(area);
        if (TextKey(key, extended) && key != 27) {
            // When the buffer is full, the bell rings and the key is neither stored nor echoed.
            if (!MsgBuffer.Insert(MsgBuffer.Length, key)) {
                EditorBell();
                continue;
            }
            LineCount = 1;  // the page prompt never interrupts the writing
            ComPrint(std::string(1, static_cast<char>(key)));
        } else if (!extended && key == 8) {
            if (MsgBuffer.Length == 0) {
                EditorBell();
            } else {
                MsgBuffer.Erase(MsgBuffer.Length - 1u, 1);
                // Backspace, blank, backspace wipes the last echoed character on the caller's
                // screen.
                ComPrint("\b \b");
            }
        } else if (!extended && key == 27) {
            // The default is the first letter of text 757, which goes on writing; its second
            // letter saves, its third drops after a line feed, and any other answer also drops.
            const char answer = ComReadKey(SystemText(755), SystemTextChar(757, 1), SystemText(756), 0);
            if (!CallGoesOn()) return false;
            if (answer == SystemTextChar(757, 1)) continue;
            if (answer == SystemTextChar(757, 2)) return SaveAndTell(area);
            if (answer == SystemTextChar(757, 3)) ComPrintLF();
            return false;
        }
    }
}

bool CaptureMode(::AreaCfg& area) {
    Trace("ZMsg.CaptureMode");
    MsgBuffer.Length = 0;
    SetWritingTime(MsgBuffer.Header);
    MsgBuffer.Header.MsgNo = 0;
    ComPrintln(SystemText(190));
    ComPrintln(SystemText(191));
    for (;;) {
        std::uint8_t key = 0;
        bool extended = false;
        if (!WaitEditorKey(key, extended, KeyPollMs)) return false;
        if (extended && key == KeyF2) return SaveAndTell(area);
        // Down leaves capture mode without saving anything.
        if (extended && key == KeyDown) return false;
        if (TextKey(key, extended)) {
            if (!MsgBuffer.Insert(MsgBuffer.Length, key)) EditorBell();  // full: nothing is written past it
        } else if (!extended && key == 8 && MsgBuffer.Length > 0) {
            MsgBuffer.Erase(MsgBuffer.Length - 1u, 1);
        }
    }
}

}  // namespace node
