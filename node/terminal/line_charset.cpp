/*
 * Sets the line's encoding and converts board text and terminal replies for it. ApplyCharsetChoice
 * sets CurrentCharset from the user record's choice, and ToLineCharset reads CurrentCharset on
 * every call, so text sent before the choice is applied goes out in the earlier encoding.
 */
#include "node/terminal/line_charset.h"

#include <algorithm>

#include "common/user_records.h"
#include "platform/codepage.h"

namespace node {

LineCharset DetectedCharset = LineCharset::CodePage;
LineCharset CurrentCharset = LineCharset::CodePage;

void ApplyCharsetChoice(std::uint8_t choice) {
    switch (choice) {
        case CHARSET_CP437: CurrentCharset = LineCharset::CodePage; break;
        case CHARSET_UTF8: CurrentCharset = LineCharset::Utf8; break;
        // Any value other than CHARSET_CP437 and CHARSET_UTF8 takes the detected encoding.
        default: CurrentCharset = DetectedCharset; break;
    }
}

std::string ToLineCharset(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c < 0x80 || CurrentCharset != LineCharset::Utf8) out.push_back(ch);
        else plat::AppendUtf8(out, c);
    }
    return out;
}

int ReportedColumn(std::string_view bytes) {
    // Each "ESC [" is tried in turn, and a failed candidate resumes the search one byte later, so
    // a report that follows other bytes is still found.
    for (std::size_t at = bytes.find("\x1B["); at != std::string_view::npos; at = bytes.find("\x1B[", at + 1)) {
        std::size_t i = at + 2;
        int column = 0;
        bool rowDigits = false, columnDigits = false;
        for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) rowDigits = true;
        if (!rowDigits || i >= bytes.size() || bytes[i] != ';') continue;
        for (++i; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i, columnDigits = true)
            column = std::min(column * 10 + (bytes[i] - '0'), 9999);
        if (columnDigits && i < bytes.size() && bytes[i] == 'R') return column;
    }
    return 0;
}

}  // namespace node
