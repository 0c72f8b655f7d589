/*
 * Draws the editor's frames and fields over the com line and reads keys and field values. Between
 * key polls it checks the carrier, so every screen can notice a sysop who is gone. EditText and
 * EditNumber take their input options from EditorInput, which RunMenu fills before any screen
 * opens.
 */
#include "node/config/editor_screen.h"

#include "node/global/system_texts.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_source.h"
#include "node/terminal/output.h"

namespace node {

InputOptions EditorInput{};

void DrawFrame(std::string_view title) {
    ComPrint("\x1B[0;1m");
    ComClrScr();
    ComPrint(title);
    ComGotoXY(1, 2);
    ComPrint("\x1B[0m" + std::string(74, '\xC4'));
}

void PrintAt(std::uint8_t x, std::uint8_t y, std::string_view text) {
    ComGotoXY(x, y);
    ComPrint(text);
}

void ParkCursor() { ComGotoXY(75, 24); }

bool EditorGoesOn() { return ComCarrier(); }

bool WaitKey(std::uint8_t& key, bool& extended) {
    for (;;) {
        if (ComGetKey(key, extended)) return true;
        if (!EditorGoesOn()) return false;
        // Waits with WaitForKeys(5) before polling again, so the carrier is checked between key
        // checks.
        WaitForKeys(5);
    }
}

std::string EditText(std::uint8_t x, std::uint8_t y, std::string_view value, std::uint8_t maxLength,
                     FieldKind kind) {
    // A copy: the per-field case and word settings never reach EditorInput.
    InputOptions o = EditorInput;
    o.TimeChecks = TimeChecksOff;
    switch (kind) {
        case FieldKind::Text: break;
        case FieldKind::Name: o.CaseMode = CaseName; break;
        // Linux paths tell upper from lower case: a path is kept as typed.
        case FieldKind::Path: o.MaxWords = 1; break;
    }
    ComGotoXY(x, y);
    // The boxes end at column 74: a field longer than the room left of that edge
    // scrolls within its line, and keeps all it holds.
    const std::uint8_t room = x < RightEdge ? static_cast<std::uint8_t>(RightEdge - x) : 1;
    std::string answer = maxLength > room ? ComReadField(ValueColour, value.substr(0, maxLength), maxLength, room, o)
                                          : ComReadLine(ValueColour, value.substr(0, maxLength), maxLength, 0, o);
    ParkCursor();
    return answer;
}

std::uint32_t EditNumber(std::uint8_t x, std::uint8_t y, std::uint32_t value, std::uint8_t maxLength,
                         std::uint32_t mask, std::uint32_t lo, std::uint32_t hi, int width) {
    // A refusal is shown right of the field, in the box, until a value is taken.
    constexpr std::uint8_t NoteColumn = 42;
    constexpr std::size_t NoteWidth = 32;
    bool noted = false;
    for (;;) {
        const std::string answer = EditText(x, y, IntToStr(static_cast<std::int32_t>(value), width), maxLength);
        // The mask keeps the low bits before the range test: with mask 0xFF and range 0..99,
        // typing 300 gives 300 & 255 = 44 and is taken, while -1 becomes 255 and is refused.
        value = static_cast<std::uint32_t>(StrToInt(answer)) & mask;
        // A lost carrier ends the loop with whatever was typed, in range or not.
        if ((value >= lo && value <= hi) || !EditorGoesOn()) break;
        std::string text = SystemText(610);
        text = InsertIdx(text, IntToStr(static_cast<std::int32_t>(lo)), "&1");
        text = InsertIdx(text, IntToStr(static_cast<std::int32_t>(hi)), "&2");
        PrintAt(NoteColumn, y, "\x1B[0;1;31m" + PadRight(text, NoteWidth).substr(0, NoteWidth) + "\x1B[0m\a");
        noted = true;
    }
    if (noted) PrintAt(NoteColumn, y, "\x1B[0m" + std::string(NoteWidth, ' '));
    PrintAt(x, y, std::string(ValueColour) + PadRight(IntToStr(static_cast<std::int32_t>(value), width), maxLength) + "\x1B[0m");
    ParkCursor();
    return value;
}

}  // namespace node
