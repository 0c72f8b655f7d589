// Translation of the characters 32..255 received from the caller (InTable) and sent
// to the caller (OutTable), and the tables' set-ups: the full IBM set, 7-bit ASCII
// with line drawing made of ASCII characters, and single entries.
#pragma once
#include <array>
#include <cstdint>

namespace node {

extern std::array<std::uint8_t, 256> InTable;
extern std::array<std::uint8_t, 256> OutTable;
extern bool InTableReady;
extern bool OutTableReady;
// The six national letters of code page 865 survive InAscii (set by the menus).
extern bool NationalLetters;

// InTable[index] := character.
void InSet(std::uint8_t index, std::uint8_t character);
// Every character 32..255 received as itself.
void InExtended();
// 32..127 as themselves, 128..255 as spaces (the national letters as themselves when
// NationalLetters is on).
void InAscii();
// Every character 32..255 sent as itself.
void OutIBM();
// For 7-bit terminals: 32..127 as themselves, line drawing as ASCII look-alikes,
// everything else above 127 as a space.
void OutAscII();

}  // namespace node
