// The lines entered at line prompts, for recall with the Up and Down keys: 128
// entries in a ring, one history per process.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

inline constexpr std::size_t HistoryEntries = 128;

struct InputHistory {
    std::uint16_t WriteIndex = 0;
    std::uint16_t ReadIndex = 0;
    std::array<std::string, HistoryEntries> Lines;

    // Stores a line (an empty one is not stored) and sets the read index after it.
    void Add(std::string_view line);
    // The entry before the read index, passing over empty entries; "" when none.
    std::string Previous();
    // The entry after the read index; "" after the newest.
    std::string Next();
    void Clear() { *this = InputHistory{}; }
};

extern InputHistory History;

}  // namespace node
