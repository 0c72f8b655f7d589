// Number formatting and parsing, hexadecimal, and the two checksums of the board's
// packets and handshakes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace node {

// Widths of IntToStr besides 1..253 (zero padding): no padding at all, or thousands
// separators.  As a byte they are 255 (or 0) and 254.
inline constexpr int NoPadding = -1;
inline constexpr int WithSeparators = -2;

// Decimal text of value.  Width 0 or -1 (255): as it is.  Width -2 (254): thousands
// separators every three digits from the right.  Width 1..253: zero-padded on the left
// to the width; "Error!" when the number needs more places than that.
std::string IntToStr(std::int32_t value, int width = 0);

// Decimal value of a text (spaces around it ignored, an optional sign); 0 when the
// text is not a number, and the nearest 32-bit value when it is out of range.
std::int32_t StrToInt(std::string_view text);

// Lower-case hexadecimal without leading zeros; 0 gives an empty text.
std::string Hex(std::uint32_t value);
// Lower-case hexadecimal with leading zeros to the width (more digits when needed).
std::string HexPadded(std::uint32_t value, std::size_t width);

// Reads up to eight hexadecimal digits (either case); missing digits in front count
// as 0.  Characters that are not digits count as 0.
std::uint32_t HexToLong(std::string_view text);

// CRC-16 of the board handshake: polynomial 0x1021, start 0, the table-driven update
// in its augmented form (no zero bytes fed at the end).
std::uint16_t CRC16(std::span<const std::uint8_t> bytes);

// CRC-32 with the reflected standard table, start 0xFFFFFFFF, no final inversion.
std::uint32_t CRC32(std::span<const std::uint8_t> bytes);

}  // namespace node
