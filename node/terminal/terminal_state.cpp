/*
 * Defines the terminal layer's shared variables with their start values. ResetTerminalState
 * restores them, clears key input's output table and type-ahead, and sets both charsets to code
 * page, so each test starts as the program does.
 */
#include "node/terminal/terminal_state.h"

#include "node/terminal/key_buffers.h"
#include "node/terminal/line_charset.h"
#include "node/terminal/translation_tables.h"

namespace node {

std::uint8_t ComFlags = 0;
std::int32_t LineCount = 0;
std::uint16_t ScreenLength = 25;
bool OutputOn = true;
ColourState CurColour;
std::uint8_t PlusRun = 0;

void ResetTerminalState() {
    ComFlags = 0;
    LineCount = 0;
    ScreenLength = 25;
    OutputOn = true;
    CurColour = {};
    PlusRun = 0;
    OutTable.fill(0);
    OutTableReady = false;
    TypeAhead.clear();
    DetectedCharset = CurrentCharset = LineCharset::CodePage;
}

}  // namespace node
