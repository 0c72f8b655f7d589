/*
 * Fills the 256-entry translation tables for received and sent characters. Each set-up writes only
 * entries 32..255, leaving control codes 0..31 as they were, then marks its table ready.
 */
#include "node/terminal/translation_tables.h"

#include "node/support/text_convert.h"

namespace node {

std::array<std::uint8_t, 256> InTable{};
std::array<std::uint8_t, 256> OutTable{};
bool InTableReady = false;
bool OutTableReady = false;
bool NationalLetters = false;

// Sets a single entry and leaves InTableReady as it is.
void InSet(std::uint8_t index, std::uint8_t character) { InTable[index] = character; }

void InExtended() {
    for (unsigned c = 32; c < 256; ++c) InTable[c] = static_cast<std::uint8_t>(c);
    InTableReady = true;
}

void InAscii() {
    for (unsigned c = 32; c < 256; ++c) InTable[c] = static_cast<std::uint8_t>(c < 128 ? c : ' ');
    // These six code page 865 letters are written back over the spaces the loop above gave them.
    if (NationalLetters)
        for (std::uint8_t c : {0x86, 0x8F, 0x91, 0x92, 0x9B, 0x9D}) InTable[c] = c;
    InTableReady = true;
}

void OutIBM() {
    for (unsigned c = 32; c < 256; ++c) OutTable[c] = static_cast<std::uint8_t>(c);
    OutTableReady = true;
}

void OutAscII() {
    for (unsigned c = 32; c < 256; ++c) {
        const char line = LineDrawAscii(static_cast<unsigned char>(c));
        // Above 127 the character from LineDrawAscii is used when it is nonzero; zero means no
        // look-alike, so a space is sent.
        OutTable[c] = static_cast<std::uint8_t>(c < 128 ? c : line != 0 ? line : ' ');
    }
    OutTableReady = true;
}

}  // namespace node
