/*
 * Each character map changes ASCII letters and three extra byte pairs, mapping each pair in both
 * directions and leaving every other byte unchanged. UpCase and NiceCase apply these maps to every
 * byte of a copy of their input.
 */
#include "common/text_case.h"

namespace luma {

unsigned char UpCaseChar(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    switch (c) {
        case 0x86: return 0x8F;
        case 0x91: return 0x92;
        case 0x9B: return 0x9D;
        default: return c;
    }
}

unsigned char LowCaseChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
    switch (c) {
        case 0x8F: return 0x86;
        case 0x92: return 0x91;
        case 0x9D: return 0x9B;
        default: return c;
    }
}

std::string UpCase(std::string_view s) {
    std::string out(s);
    for (auto& ch : out) ch = static_cast<char>(UpCaseChar(static_cast<unsigned char>(ch)));
    return out;
}

// For example, "jOHN o'neil-smith" becomes "John O'neil-Smith", because an apostrophe does not
// start a new word.
std::string NiceCase(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        bool upper = i == 0;
        if (!upper) {
            // The previous byte has already been rewritten, but only its case can have changed, so
            // the separator test gives the same answer.
            char before = out[i - 1];
            upper = before == ' ' || before == '-' || before == '.' || before == '_';
        }
        out[i] = static_cast<char>(upper ? UpCaseChar(c) : LowCaseChar(c));
    }
    return out;
}

}  // namespace luma
