// The terminal layer's program-wide state: where output goes, line counting for
// the page prompt, the colour followed through printed sequences.
// One node per process, so one copy.
#pragma once
#include <cstdint>

namespace node {

// Bits of ComFlags.
enum ComFlagBit : std::uint8_t {
    RemoteOn = 0x01,    // the line opened by ComOpen carries output to the caller
    AnsiOn = 0x02,      // escape sequences pass through
    BeepLocal = 0x04,   // BEL sounds on the local console
    BeepRemote = 0x08,  // BEL is sent to the caller
    KeyLocal = 0x10,    // the last key came from the local keyboard
    KeyRemote = 0x20,   // the last key came from the caller
    SysopBreak = 0x40,  // a sysop hot key interrupted input
};

extern std::uint8_t ComFlags;
inline bool ComFlagSet(ComFlagBit bit) { return (ComFlags & bit) != 0; }
inline void SetComFlag(ComFlagBit bit, bool on) {
    ComFlags = static_cast<std::uint8_t>(on ? (ComFlags | bit) : (ComFlags & ~bit));
}

extern std::int32_t LineCount;      // lines output since the last page prompt
extern std::uint16_t ScreenLength;  // lines per page, 0 = never prompt; 25 until a user logs on
extern bool OutputOn;               // cleared by a No at the page prompt or by the stop key

// The colour the printed "m" sequences have set.
struct ColourState {
    std::uint8_t Foreground = 0;  // 30..37, 0 = never set
    std::uint8_t Background = 0;  // 40..47, 0 = never set
    bool Bold = false;
    bool Blink = false;
};
extern ColourState CurColour;

extern std::uint8_t PlusRun;  // "+" characters in a row sent to the caller so far

// The output table (OutTable, OutIBM) and TypeAhead belong to key input; they are
// declared with it and used here.

// Sets every item above back to its value at program start, and empties TypeAhead
// and the output table (tests).
void ResetTerminalState();

}  // namespace node
