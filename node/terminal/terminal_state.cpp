#include "node/terminal/terminal_state.h"

namespace node {

std::uint8_t ComFlags = 0;
std::int32_t LineCount = 0;
std::uint16_t ScreenLength = 25;
bool OutputOn = true;
ColourState CurColour;
std::uint8_t PlusRun = 0;
std::array<std::uint8_t, 256> OutTable{};
bool OutTableReady = false;
std::string TypeAhead;

void OutIBM() {
    for (int c = 0; c < 256; ++c) OutTable[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
    OutTableReady = true;
}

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
}

}  // namespace node
