// The store of the loaded language's numbered texts: one block of 51552 bytes, an
// index of 800 entries (16-bit offset, 8-bit length) and a 49152-byte text area in
// which the texts lie one after another in the order the language file gives them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace node {

inline constexpr std::size_t TextCount = 800;
inline constexpr std::size_t TextIndexBytes = TextCount * 3;
inline constexpr std::size_t TextAreaBytes = 49152;
inline constexpr std::size_t TextStoreBytes = TextIndexBytes + TextAreaBytes;
static_assert(TextStoreBytes == 51552);

// The store's block (the node's long-lived text memory).
std::span<std::uint8_t, TextStoreBytes> TextStoreBlock();

// Empties the whole block and sets the running offset back to 0.
void ClearTextStore();

// Stores text under number (0..799; a text is at most 255 characters) at the running
// offset.  A later text of the same number takes the index entry; the earlier bytes
// stay unused.  False, with nothing written, when the number is out of range or the
// text does not fit into what is left of the text area.
bool StoreText(int number, std::string_view text);

// The stored text; empty when there is none (or the number is out of range).
std::string_view StoredText(int number);

// Bytes of the text area in use.
std::size_t TextAreaUsed();

}  // namespace node
