// Patterns and names come from callers: the matcher and the text filler must end and
// stay within their strings whatever they are given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text_insert.h"
#include "common/wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t cut1 = all.find('\n');
    if (cut1 == std::string_view::npos) return 0;
    std::string_view text = all.substr(0, cut1).substr(0, 255);
    std::string_view rest = all.substr(cut1 + 1);
    const std::size_t cut2 = rest.find('\n');
    std::string_view pattern = rest.substr(0, cut2).substr(0, 255);
    std::string_view value = cut2 == std::string_view::npos ? std::string_view{} : rest.substr(cut2 + 1).substr(0, 255);

    const bool match = luma::WildcardMatch(text, pattern);
    if (pattern == "*" && !text.empty() && !match) __builtin_trap();
    if (!text.empty() && text == pattern && !match) __builtin_trap();
    if (luma::InsertIdx(text, value, pattern).size() > 255) __builtin_trap();
    return 0;
}
