// The caller's terminal encoding: the board's 8-bit code page as it stands, or UTF-8.
// The connect test finds it; the caller's own choice in his user record overrides it.
// Text for the line and keys from it pass through here; the local console converts
// for itself.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

enum class LineCharset : std::uint8_t { CodePage, Utf8 };

// What the terminal test at connect found (CodePage when it could not tell).
extern LineCharset DetectedCharset;
// What the line carries now.
extern LineCharset CurrentCharset;

// The caller's choice as his user record holds it (CHARSET_*): the line then carries
// that encoding, or the detected one for CHARSET_DETECT and CHARSET_ASCII.
void ApplyCharsetChoice(std::uint8_t choice);

// Board text as the caller's terminal takes it: bytes below 0x80 pass as they are;
// for UTF-8 every other byte becomes its character's UTF-8 form.
std::string ToLineCharset(std::string_view text);

// The column a cursor position report "ESC [ row ; column R" gives, 0 when bytes
// hold none (other bytes around it are allowed).
int ReportedColumn(std::string_view bytes);

}  // namespace node
