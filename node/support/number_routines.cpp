/*
 * Converts between numbers and their decimal and hexadecimal texts, and computes 16- and 32-bit
 * CRCs of byte spans. IntToStr takes its thousands separator from the calendar word table, so
 * grouped numbers follow the loaded language. The two CRC tables are built at compile time from
 * their polynomials and used one byte at a time.
 */
#include "node/support/number_routines.h"

#include <array>
#include <cstdlib>
#include <limits>

#include "node/support/calendar_words.h"

namespace node {

std::string IntToStr(std::int32_t value, int width) {
    // Lets a width held in one byte select either format.
    if (width == 255) width = NoPadding;
    if (width == 254) width = WithSeparators;
    const bool negative = value < 0;
    // Through 64 bits so that the lowest value has a magnitude too.
    std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));

    if (width == WithSeparators) {
        // A separator before every group of three from the right, never in front of
        // the first digit (nor between a minus sign and the number).
        const char sep = CalendarWords().ThousandsSeparator;
        // "1234567" gets a separator at 4, then at 1, giving "1,234,567"; the loop stops before
        // position 0, so "123456" becomes "123,456" with nothing in front.
        for (auto pos = static_cast<std::ptrdiff_t>(digits.size()) - 3; pos > 0; pos -= 3)
            digits.insert(static_cast<std::size_t>(pos), 1, sep);
        return negative ? "-" + digits : digits;
    }
    if (width <= 0) return negative ? "-" + digits : digits;

    const std::size_t places = static_cast<std::size_t>(width);
    const std::size_t needed = digits.size() + (negative ? 1 : 0);
    // -5 in width 4 needs 2 places and gets "-005"; a number wider than its field gives the text
    // "Error!".
    if (needed > places) return "Error!";
    return (negative ? "-" : "") + std::string(places - needed, '0') + digits;
}

std::int32_t StrToInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        // Once the value passes the 32-bit maximum no more digits are added, which keeps the
        // 64-bit sum from overflowing before the clamp below; "-2147483648" still reaches exactly
        // the lowest value.
        if (v <= std::numeric_limits<std::int32_t>::max()) v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string Hex(std::uint32_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // Zero gives an empty string; each digit goes in at the front, lowest first.
    for (; value != 0; value >>= 4) out.insert(out.begin(), digits[value & 0xF]);
    return out;
}

std::string HexPadded(std::uint32_t value, std::size_t width) {
    std::string h = Hex(value);
    if (h.size() < width) h.insert(0, width - h.size(), '0');
    return h;
}

std::uint32_t HexToLong(std::string_view text) {
    std::string padded(text);
    // The text is padded to eight digits and only its first eight characters are read; any other
    // character counts as 0, so "1F" gives 31.
    if (padded.size() < 8) padded.insert(0, 8 - padded.size(), '0');
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        char c = padded[i];
        unsigned d = 0;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        v = (v << 4) | d;
    }
    return v;
}

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
        t[i] = static_cast<std::uint16_t>(crc);
    }
    return t;
}

constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? ((crc >> 1) ^ 0xEDB88320u) : (crc >> 1);
        t[i] = crc;
    }
    return t;
}

constexpr auto Crc16Table = MakeCrc16Table();
constexpr auto Crc32Table = MakeCrc32Table();

}  // namespace

std::uint16_t CRC16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes)
        crc = static_cast<std::uint16_t>(static_cast<std::uint16_t>(crc << 8) ^ Crc16Table[crc >> 8] ^ b);
    return crc;
}

std::uint32_t CRC32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // The reflected table form: starting at all ones, each byte is xored into the low byte to pick
    // the entry, and the register is returned as it stands.
    for (std::uint8_t b : bytes) crc = (crc >> 8) ^ Crc32Table[(crc ^ b) & 0xFF];
    return crc;
}

}  // namespace node
