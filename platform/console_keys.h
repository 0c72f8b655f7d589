// Keys typed at the local console arrive as bytes: plain characters, UTF-8, and
// the escape sequences terminals send for extended keys.  The decoder turns them
// into the keyboard's own form: a character, or 0 and the key's scan code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace plat {

struct ConsoleKey {
    std::uint8_t Char = 0;  // 0: an extended key, see Scan
    std::uint8_t Scan = 0;
};

enum class KeyDecode {
    Key,         // a key was decoded
    Incomplete,  // the bytes may be the start of a longer sequence: wait for more
    Skip,        // the bytes are a sequence no key stands for: drop them
};

// Decodes the first key of bytes (not empty) and sets used to the bytes it takes.
// final says no more bytes will follow soon (a short wait passed): an ESC then
// stands alone.  utf8 says characters above 127 arrive as UTF-8 and are turned into
// code page bytes.
KeyDecode DecodeConsoleKey(std::span<const std::uint8_t> bytes, bool final, bool utf8,
                           ConsoleKey& key, std::size_t& used);

}  // namespace plat
