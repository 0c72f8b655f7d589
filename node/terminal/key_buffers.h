// Keys between the keyboards and the prompts: the keys typed ahead, the last keys
// received, the extended key codes, and the control keys that stand for them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// Extended key codes (the keyboard's scan codes).
enum ExtendedKey : std::uint8_t {
    KeyCtrlN = 4,
    KeyAltW = 0x11,
    KeyAltR = 0x13,
    KeyAltU = 0x16,
    KeyAltI = 0x17,
    KeyAltO = 0x18,
    KeyAltP = 0x19,
    KeyAltA = 0x1E,
    KeyAltS = 0x1F,
    KeyAltD = 0x20,
    KeyAltH = 0x23,
    KeyAltX = 0x2D,
    KeyAltC = 0x2E,
    KeyAltM = 0x32,
    KeyF1 = 59,
    KeyF2 = 60,
    KeyHome = 71,
    KeyUp = 72,
    KeyPgUp = 73,
    KeyLeft = 75,
    KeyRight = 77,
    KeyEnd = 79,
    KeyDown = 80,
    KeyPgDn = 81,
    KeyIns = 82,
    KeyDel = 83,
    KeyShiftF1 = 84,
    KeyCtrlLeft = 115,
    KeyCtrlRight = 116,
    KeyCtrlEnd = 117,
    KeyCtrlHome = 119,
    KeyAltF1 = 0x68,
    KeyCtrlPgUp = 132,
};

// Keys delivered before any new key (at most 255): what ComPrint saw during output,
// a word carried over by word wrap, the sysop's name from the hot key.
extern std::string TypeAhead;
inline constexpr std::size_t TypeAheadMax = 255;
// Appends to TypeAhead, keeping it to 255 characters.
void AddTypeAhead(std::string_view keys);
// Appends one key fetched while output ran, when it fits.  An extended key (a cursor
// key, say) is kept as NUL and its code, so that it comes out of TypeAhead as the
// extended key it was, in the order typed; a NUL key is kept as two NULs.
void AddTypedKey(std::uint8_t key, bool extended);

// A call starts: nothing typed in an earlier call reaches it.  Empties TypeAhead,
// RecentKeys, the line input history and whatever still waits on the line.
void ForgetEarlierKeys();

// The last 16 keys from either keyboard, oldest first.
extern std::string RecentKeys;
inline constexpr std::size_t RecentKeysMax = 16;
void AddRecentKey(std::uint8_t key);

// Extended code for Ctrl-A .. Ctrl-Z (index 0 = Ctrl-A); 0 = the control character
// stays itself.
extern const std::array<std::uint8_t, 26> CtrlKeyMap;

}  // namespace node
