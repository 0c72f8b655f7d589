// Network addresses of boards: the text form "a.b.c", the display form "@a.b.c" and
// the packed form (byte a, byte b, then c as 16 bits little-endian), the archive name
// made from a packed address, and the date key of the bulletin scans.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// Reads the text form: the text before the first "." as a number (a non-numeric text
// gives 0), then as many characters as it had digits and the "." are removed, and the
// same for the second and third number.
std::uint32_t PackAddress(std::string_view text);
// The packed address of four stored bytes, and back.
std::uint32_t PackedFromBytes(const std::uint8_t bytes[4]);
void PackedToBytes(std::uint32_t packed, std::uint8_t bytes[4]);
// "a.b.c"
std::string AddressText(std::uint32_t packed);
// The packed address as 8 lower-case hexadecimal digits: the name of the packet
// archive meant for that board ("0002010a" for 10.1.2).
std::string ArchiveBaseName(std::uint32_t packed);

// The date key of the bulletin scans: (year * 372 + month * 31 + day - 15664) modulo
// 65536, a year below 100 counting as 19xx from 80 and 20xx below.
std::uint16_t BulletinDateKey(int year, int month, int day);
std::uint16_t TodayDateKey();

}  // namespace node
