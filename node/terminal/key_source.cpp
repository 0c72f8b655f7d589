#include "node/terminal/key_source.h"

#include "node/control/node_state.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/local_console.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"

namespace node {

HotKey (*SysopHotKey)(std::uint8_t scanCode) = nullptr;

namespace {

void KeyFrom(bool local, bool remote) {
    SetComFlag(KeyLocal, local);
    SetComFlag(KeyRemote, remote);
}

// Control keys 1..26 that stand for an extended key.
void MapControlKey(std::uint8_t& key, bool& extended) {
    if (key >= 1 && key <= 26 && CtrlKeyMap[key - 1] != 0) {
        key = CtrlKeyMap[key - 1];
        extended = true;
    }
}

// The byte after "ESC [" or "ESC O"; 0 when it ends no known sequence.
std::uint8_t SequenceKey(std::uint8_t lead, std::uint8_t last) {
    if (lead == '[') {
        switch (last) {
            case 'A': return KeyUp;
            case 'B': return KeyDown;
            case 'C': return KeyRight;
            case 'D': return KeyLeft;
            case 'H': return KeyHome;
            case 'F': return KeyEnd;
            case 'K': return KeyEnd;
            case 'L': return KeyCtrlHome;
            case 'M': return KeyCtrlPgUp;
            default: return 0;
        }
    }
    switch (last) {
        case 'A': return KeyUp;
        case 'B': return KeyDown;
        case 'C': return KeyRight;
        case 'D': return KeyLeft;
        case 'H': return KeyHome;
        case 'F': return KeyEnd;
        case 'P': return KeyF1;  // xterm's F1 and F2
        case 'Q': return KeyF2;
        case ';': return KeyF1;
        case '<': return KeyF2;
        default: return 0;
    }
}

// The number of a VT-style editing key, "ESC [ n ~", as xterm and Linux consoles send
// for Home, Insert, Delete, End, Page Up and Page Down; 0 for any other number.
std::uint8_t EditingKey(std::uint8_t digit) {
    switch (digit) {
        case '1': case '7': return KeyHome;
        case '2': return KeyIns;
        case '3': return KeyDel;
        case '4': case '8': return KeyEnd;
        case '5': return KeyPgUp;
        case '6': return KeyPgDn;
        default: return 0;
    }
}

// An ordinary byte from the line: control keys mapped, printable ones translated.
void TranslateByte(std::uint8_t& key, bool& extended) {
    if (key >= 1 && key <= 26) {
        MapControlKey(key, extended);
    } else if (key == 127) {
        key = KeyDel;
        extended = true;
    } else if (key >= 32) {
        key = InTable[key];
    }
}

bool LocalKey(std::uint8_t& key, bool& extended) {
    key = ConReadKey();
    AddRecentKey(key);
    if (key >= 1 && key <= 26) {
        MapControlKey(key, extended);
    } else if (key >= 32) {
        key = InTable[key];
    } else if (key == 0) {
        const std::uint8_t scan = ConReadKey();
        if (scan == KeyCtrlHome) {
            // The sysop's own name, typed for him.
            AddTypeAhead(MainCfg.SysOpName.view());
            AddTypeAhead("\r");
            KeyFrom(true, false);
            return false;
        }
        const HotKey served = SysopHotKey ? SysopHotKey(scan) : HotKey::None;
        if (served == HotKey::ServedNoKey) {
            KeyFrom(true, false);
            return false;
        }
        if (served == HotKey::Served) {
            key = 0;
        } else {
            key = scan;
            extended = true;
        }
    }
    KeyFrom(true, false);
    return true;
}

}  // namespace

std::uint32_t EscapeWaitMs() {
    switch (Link.ConnectSpeed) {
        case 300: return 300;
        case 1200: return 250;
        case 2400: return 200;
        default: return 150;
    }
}

bool ComGetKey(std::uint8_t& key, bool& extended) {
    if (!InTableReady) InExtended();
    extended = false;

    if (!TypeAhead.empty()) {
        key = static_cast<std::uint8_t>(TypeAhead.front());
        TypeAhead.erase(0, 1);
        if (TypeAhead == "\b") {
            key = KeyHome;
            extended = true;
        }
        KeyFrom(false, false);
        return true;
    }

    if (ConKeyPressed()) return LocalKey(key, extended);

    std::uint8_t b = 0;
    // Between printed lines this is asked again and again: a line that surely holds
    // nothing is not read.
    if (!PortInputMayWait() || !ComReadByte(b)) {
        KeyFrom(false, false);
        return false;
    }
    AddRecentKey(b);
    key = b;
    if (b == 27) {
        std::uint8_t lead = 0;
        if (ComWaitByte(EscapeWaitMs(), lead)) {
            AddRecentKey(lead);
            std::uint8_t last = 0;
            if ((lead == '[' || lead == 'O') && ComWaitByte(EscapeWaitMs(), last)) {
                AddRecentKey(last);
                std::uint8_t tilde = 0;
                if (lead == '[' && EditingKey(last) != 0 && ComWaitByte(EscapeWaitMs(), tilde)) {
                    AddRecentKey(tilde);
                    if (tilde == '~') {
                        key = EditingKey(last);
                        extended = true;
                    } else {
                        // Not a key we know: the byte after the number arrives as typed.
                        key = tilde;
                        TranslateByte(key, extended);
                    }
                } else if (const std::uint8_t code = SequenceKey(lead, last); code != 0) {
                    key = code;
                    extended = true;
                } else {
                    // No sequence we know: the last byte arrives once, as typed.
                    key = last;
                    TranslateByte(key, extended);
                }
            } else {
                key = lead;
                TranslateByte(key, extended);
            }
        }
    } else {
        TranslateByte(key, extended);
    }
    KeyFrom(false, true);
    return true;
}

}  // namespace node
