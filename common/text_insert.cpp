#include "common/text_insert.h"

namespace luma {

std::string InsertIdx(std::string_view text, std::string_view value, std::string_view placeholder) {
    std::string s(text.substr(0, kMaxStringLength));
    if (placeholder.empty()) return s;
    const bool valueHoldsPlaceholder = value.find(placeholder) != std::string_view::npos;

    std::size_t from = 0;
    for (;;) {
        const std::size_t p = s.find(placeholder, from);
        if (p == std::string::npos) return s;
        s.replace(p, placeholder.size(), value);
        if (s.size() > kMaxStringLength) s.resize(kMaxStringLength);
        // No occurrence can start before p - |placeholder| + 1 that did not exist
        // before, and none did: searching from there is searching from the start.
        from = valueHoldsPlaceholder ? p + value.size()
                                     : (p + 1 > placeholder.size() ? p + 1 - placeholder.size() : 0);
    }
}

}  // namespace luma
