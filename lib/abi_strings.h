// Length-prefixed strings as they cross the library's C interface: byte 0 holds the
// length, the characters follow; results go into the caller's 256-byte buffer.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace luma {

// A copy of the caller's string (arguments are taken by value).
inline std::string FromAbiString(const unsigned char* s) {
    if (s == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Writes s, cut to 255 characters, into the caller's 256-byte result buffer.
inline void ToAbiString(std::string_view s, unsigned char* result) {
    if (result == nullptr) return;
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    result[0] = static_cast<unsigned char>(n);
    std::memcpy(result + 1, s.data(), n);
}

}  // namespace luma
