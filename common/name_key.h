// The name key of the user indexes: the sum of position (from 1) times byte over the
// nice-cased name, modulo 65536.
#pragma once
#include <cstdint>
#include <string_view>

namespace luma {

inline std::uint16_t NameKey(std::string_view name) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        sum += static_cast<std::uint32_t>(i + 1) * static_cast<unsigned char>(name[i]);
    return static_cast<std::uint16_t>(sum);
}

}  // namespace luma
