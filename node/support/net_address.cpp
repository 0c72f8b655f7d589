/*
 * Converts board addresses between the dotted text, the packed 32-bit number and four stored
 * bytes, and computes the bulletin date key from a date or from today's clock date. Packing reads
 * the three numbers with TakeNumber, which consumes the text as it goes, and masks each one to its
 * field width.
 */
#include "node/support/net_address.h"

#include "node/support/date_routines.h"
#include "node/support/number_routines.h"

namespace node {

namespace {

// The number at the start of text, and how many characters to drop for it (its
// digits and the "." after them).
std::uint32_t TakeNumber(std::string_view& text) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    std::uint32_t value = 0;
    // Only one to nine digits count, so the value fits in 32 bits; anything else reads as 0.
    bool numeric = !part.empty() && part.size() <= 9;
    for (char c : part)
        if (c < '0' || c > '9') numeric = false;
    if (numeric)
        for (char c : part) value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // The characters dropped are counted from the value's own digits plus the dot: for "10.1.2"
    // the value 10 drops 3, leaving "1.2".
    const std::size_t drop = IntToStr(static_cast<std::int32_t>(value)).size() + 1;
    text.remove_prefix(std::min(drop, text.size()));
    return value;
}

}  // namespace

std::uint32_t PackAddress(std::string_view text) {
    const std::uint32_t a = TakeNumber(text) & 0xFF;
    const std::uint32_t b = TakeNumber(text) & 0xFF;
    const std::uint32_t c = TakeNumber(text) & 0xFFFF;
    // 10.1.2 gives 0x0A | 0x0100 | 0x020000 = 0x0002010a.
    return a | (b << 8) | (c << 16);
}

std::uint32_t PackedFromBytes(const std::uint8_t bytes[4]) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void PackedToBytes(std::uint32_t packed, std::uint8_t bytes[4]) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(packed >> (8 * i));
}

std::string AddressText(std::uint32_t packed) {
    return IntToStr(static_cast<std::int32_t>(packed & 0xFF)) + "." +
           IntToStr(static_cast<std::int32_t>((packed >> 8) & 0xFF)) + "." +
           IntToStr(static_cast<std::int32_t>(packed >> 16));
}

std::string ArchiveBaseName(std::uint32_t packed) {
    static const char digits[] = "0123456789abcdef";
    std::string s(8, '0');
    // Fills from the right, one nibble per place, so the highest nibble comes first.
    for (int i = 7; i >= 0; --i, packed >>= 4) s[static_cast<std::size_t>(i)] = digits[packed & 0xF];
    return s;
}

std::uint16_t BulletinDateKey(int year, int month, int day) {
    if (year < 80) year += 2000;
    else if (year < 100) year += 1900;
    const std::int64_t key = static_cast<std::int64_t>(year) * 372 + month * 31 + day - 15664;
    // 1 January 1994 gives 726136, and 726136 - 11 * 65536 = 5240; adding 65536 before the second
    // modulo keeps a negative key in range.
    return static_cast<std::uint16_t>(((key % 65536) + 65536) % 65536);
}

std::uint16_t TodayDateKey() {
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    return BulletinDateKey(y, m, d);
}

}  // namespace node
