// Bytes from the terminal the sysop types at: the key decoder must always make
// progress and never read beyond what it was given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/console_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> rest(data, size);
    bool utf8 = size > 0 && (data[0] & 1);
    while (!rest.empty()) {
        plat::ConsoleKey key;
        std::size_t used = 0;
        plat::KeyDecode r = plat::DecodeConsoleKey(rest, true, utf8, key, used);
        if (r == plat::KeyDecode::Incomplete || used == 0 || used > rest.size()) __builtin_trap();
        rest = rest.subspan(used);
    }
    return 0;
}
