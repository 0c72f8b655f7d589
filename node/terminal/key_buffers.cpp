#include "node/terminal/key_buffers.h"

#include "node/terminal/com_line.h"
#include "node/terminal/input_history.h"

namespace node {

std::string TypeAhead;
std::string RecentKeys;

void AddTypeAhead(std::string_view keys) {
    TypeAhead.append(keys.substr(0, TypeAheadMax - std::min(TypeAhead.size(), TypeAheadMax)));
}

void AddTypedKey(std::uint8_t key, bool extended) {
    if (!extended && key != 0) {
        if (TypeAhead.size() < TypeAheadMax) TypeAhead.push_back(static_cast<char>(key));
    } else if (TypeAhead.size() + 2 <= TypeAheadMax) {
        TypeAhead.push_back('\0');
        TypeAhead.push_back(static_cast<char>(extended ? key : 0));
    }
}

void ForgetEarlierKeys() {
    TypeAhead.clear();
    RecentKeys.clear();
    History.Clear();
    for (int reads = 0; reads < 1024 && !ComReadAll().empty(); ++reads) {
    }
}

void AddRecentKey(std::uint8_t key) {
    if (RecentKeys.size() >= RecentKeysMax) RecentKeys.erase(0, RecentKeys.size() - RecentKeysMax + 1);
    RecentKeys += static_cast<char>(key);
}

const std::array<std::uint8_t, 26> CtrlKeyMap = {
    KeyCtrlLeft,   // A: word left
    0,             // B
    KeyPgDn,       // C
    KeyRight,      // D
    KeyUp,         // E
    KeyCtrlRight,  // F: word right
    KeyDel,        // G
    0,             // H: backspace
    0,             // I: tab
    0,             // J
    0,             // K
    0,             // L
    0,             // M: return
    KeyCtrlN,      // N
    0,             // O
    0,             // P
    0,             // Q
    KeyPgUp,       // R
    KeyLeft,       // S
    0,             // T
    KeyF1,         // U
    KeyIns,        // V
    0,             // W
    KeyDown,       // X
    KeyCtrlEnd,    // Y
    KeyF2,         // Z
};

}  // namespace node
