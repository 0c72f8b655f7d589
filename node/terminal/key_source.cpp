#include "node/terminal/key_source.h"

#include <span>
#include <string>
#include <string_view>

#include "node/control/node_state.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/line_charset.h"
#include "node/terminal/local_console.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"
#include "platform/console_keys.h"

namespace node {

HotKey (*SysopHotKey)(std::uint8_t scanCode) = nullptr;

namespace {

// The key being fetched was typed as a control key that stands for an extended key.
bool g_typedAsControl = false;

void KeyFrom(bool local, bool remote) {
    SetComFlag(KeyLocal, local);
    SetComFlag(KeyRemote, remote);
}

// Control keys 1..26 that stand for an extended key.
void MapControlKey(std::uint8_t& key, bool& extended) {
    if (key >= 1 && key <= 26 && CtrlKeyMap[key - 1] != 0) {
        key = CtrlKeyMap[key - 1];
        extended = true;
        g_typedAsControl = true;
    }
}

// The final byte of "ESC [ ... f" or "ESC O f" as a plain key; 0 for none we know.
std::uint8_t SequenceKey(std::uint8_t lead, std::uint8_t last) {
    switch (last) {
        case 'A': return KeyUp;
        case 'B': return KeyDown;
        case 'C': return KeyRight;
        case 'D': return KeyLeft;
        case 'H': return KeyHome;
        case 'F': return KeyEnd;
        default: break;
    }
    if (lead == '[') {
        switch (last) {
            case 'K': return KeyEnd;
            case 'L': return KeyCtrlHome;
            case 'M': return KeyCtrlPgUp;
            default: return 0;
        }
    }
    switch (last) {
        case 'P': return KeyF1;  // xterm's F1 and F2
        case 'Q': return KeyF2;
        case ';': return KeyF1;
        case '<': return KeyF2;
        default: return 0;
    }
}

// The number of a VT-style editing key, "ESC [ n ~", as xterm and Linux consoles send
// for Home, Insert, Delete, End, Page Up and Page Down (and F1, F2); 0 for any other.
std::uint8_t EditingKey(unsigned number) {
    switch (number) {
        case 1: case 7: return KeyHome;
        case 2: return KeyIns;
        case 3: return KeyDel;
        case 4: case 8: return KeyEnd;
        case 5: return KeyPgUp;
        case 6: return KeyPgDn;
        case 11: return KeyF1;
        case 12: return KeyF2;
        default: return 0;
    }
}

// Set while the rest of an over-long sequence is still coming: its bytes are dropped.
bool SkippingSequence = false;
// Bytes of a sequence read in one go; a longer one is dropped over the next fetches.
constexpr int kSequenceBytes = 32;

bool ParameterByte(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool FinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The key a whole "ESC [ parameters final" or "ESC O final" stands for, 0 for none.
// The second parameter of xterm's modified keys (2 Shift, 3 Alt, 5 Ctrl, ...) makes
// Ctrl-Left and Ctrl-Right the word keys; any other modified key is its plain key.
std::uint8_t ControlSequenceKey(std::uint8_t lead, std::string_view params, std::uint8_t final) {
    unsigned numbers[2] = {0, 0};
    std::size_t n = 0;
    for (const char c : params) {
        if (c >= '0' && c <= '9') {
            if (n < 2 && numbers[n] < 1000) numbers[n] = numbers[n] * 10 + static_cast<unsigned>(c - '0');
        } else if (c == ';') {
            ++n;
        } else {
            return 0;  // private markers and intermediates: no key of ours
        }
    }
    if (lead == '[' && final == '~') return n <= 1 ? EditingKey(numbers[0]) : 0;
    if (lead == '[' && final == 'Z' && params.empty()) return '\t';  // Shift-Tab
    const std::uint8_t plain = SequenceKey(lead, final);
    if (plain == 0 || n > 1) return 0;
    // "ESC [ 1 ; m f", and "ESC O m f" of older xterms.
    const unsigned modifier = n == 1 ? numbers[1] : (lead == 'O' ? numbers[0] : 0);
    const bool ctrl = modifier > 1 && ((modifier - 1) & 4) != 0;
    if (ctrl && plain == KeyLeft) return KeyCtrlLeft;
    if (ctrl && plain == KeyRight) return KeyCtrlRight;
    return plain;
}

// An ordinary byte from the line: control keys mapped, printable ones translated.
// Terminals send DEL (127) for their Backspace key, so it rubs out like Ctrl-H; the
// Delete key comes as "ESC [ 3 ~".
void TranslateByte(std::uint8_t& key, bool& extended) {
    if (key >= 1 && key <= 26) {
        MapControlKey(key, extended);
    } else if (key == 127) {
        key = 8;
    } else if (key >= 32) {
        key = InTable[key];
    }
}

// A character a UTF-8 terminal sent, its first byte read: the rest is read and key
// becomes its code page byte.  False for a character the code page lacks and for
// bytes that are no UTF-8 (they are dropped).
bool Utf8Key(std::uint8_t lead, std::uint8_t& key) {
    if (lead < 0xC0) return false;  // a continuation byte without its lead
    std::uint8_t bytes[4] = {lead};
    std::size_t have = 1;
    for (;;) {
        plat::ConsoleKey k;
        std::size_t used = 0;
        const auto got = plat::DecodeConsoleKey(std::span(bytes, have), false, true, k, used);
        if (got == plat::KeyDecode::Key && k.Char >= 0x80) {
            key = k.Char;
            return true;
        }
        if (got != plat::KeyDecode::Incomplete || have == 4) return false;
        std::uint8_t b = 0;
        if (!ComWaitByte(EscapeWaitMs(), b)) return false;
        AddRecentKey(b);
        bytes[have++] = b;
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

// The rest of a key that began with ESC.  False when the bytes were a sequence no key
// stands for: they are dropped whole, so no part of one ever arrives as typed text.
bool EscapeKey(std::uint8_t& key, bool& extended) {
    std::uint8_t lead = 0;
    if (!ComWaitByte(EscapeWaitMs(), lead)) return true;  // ESC alone
    AddRecentKey(lead);
    if (lead != '[' && lead != 'O') {
        key = lead;
        TranslateByte(key, extended);
        return true;
    }
    std::string params;
    for (int read = 0;; ++read) {
        std::uint8_t b = 0;
        if (!ComWaitByte(EscapeWaitMs(), b)) {
            if (read > 0) return false;  // a sequence cut short
            key = lead;                  // "ESC [" or "ESC O" and silence: the byte as typed
            TranslateByte(key, extended);
            return true;
        }
        AddRecentKey(b);
        if (lead == '[' && read == 0 && b == '[') {
            // The Linux console's F1 and F2, "ESC [ [ A" and "ESC [ [ B".
            std::uint8_t f = 0;
            if (!ComWaitByte(EscapeWaitMs(), f)) return false;
            AddRecentKey(f);
            if (f != 'A' && f != 'B') return false;
            key = f == 'A' ? KeyF1 : KeyF2;
            extended = true;
            return true;
        }
        // "ESC O" takes one byte after an optional modifier digit; ";" and "<" are keys there.
        const bool parameter = lead == '[' ? ParameterByte(b) : (b >= '0' && b <= '9' && params.empty());
        if (parameter) {
            if (read + 1 >= kSequenceBytes) {
                SkippingSequence = true;
                return false;
            }
            params += static_cast<char>(b);
            continue;
        }
        if (lead == '[' ? !FinalByte(b) : (b < 0x20 || b > 0x7E)) {
            // A control byte breaks the sequence off: the sequence goes, the byte is a key.
            key = b;
            TranslateByte(key, extended);
            return true;
        }
        const std::uint8_t code = ControlSequenceKey(lead, params, b);
        if (code == 0) return false;
        key = code;
        extended = code != '\t';
        return true;
    }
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

bool KeyTypedAsControl() { return g_typedAsControl; }

bool ComGetKey(std::uint8_t& key, bool& extended) {
    if (!InTableReady) InExtended();
    extended = false;
    g_typedAsControl = false;

    if (TypeAhead.size() >= 2 && TypeAhead.front() == '\0') {
        // A key fetched while output ran: NUL and the code of an extended key.
        key = static_cast<std::uint8_t>(TypeAhead[1]);
        extended = key != 0;
        TypeAhead.erase(0, 2);
        KeyFrom(false, false);
        return true;
    }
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
    if (SkippingSequence) {
        // The tail of a sequence too long to be a key.
        if (!ParameterByte(b)) SkippingSequence = false;
        if (ParameterByte(b) || FinalByte(b)) {
            KeyFrom(false, true);
            return false;
        }
        TranslateByte(key, extended);
    } else if (b >= 0x80 && CurrentCharset == LineCharset::Utf8) {
        if (!Utf8Key(b, key)) {
            KeyFrom(false, true);
            return false;
        }
        key = InTable[key];
    } else if (b == 27) {
        if (!EscapeKey(key, extended)) {
            KeyFrom(false, true);
            return false;
        }
    } else {
        TranslateByte(key, extended);
    }
    KeyFrom(false, true);
    return true;
}

}  // namespace node
