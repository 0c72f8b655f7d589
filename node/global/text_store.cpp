/*
 * Keeps the language texts in one fixed block: a 3-byte index entry per text number, followed by
 * an append-only text area. StoreText copies a text to the running offset and points the number's
 * entry at it, and StoredText reads the entry back into a view of the block. Only ClearTextStore,
 * or a newly created block, sets the offset back to 0. Without it, texts stored later only pile up
 * behind the earlier ones.
 */
#include "node/global/text_store.h"

#include <algorithm>
#include <cstring>

#include <memory>

#include "node/control/node_state.h"

namespace node {

namespace {
// Only StoreText advances this offset; it returns to 0 when the block is created or cleared.
std::size_t g_offset = 0;  // running offset into the text area
}  // namespace

std::span<std::uint8_t, TextStoreBytes> TextStoreBlock() {
    static_assert(SystemTextMemorySize == TextStoreBytes);
    // The block is one of the node's long-lived buffers; a program part that runs
    // before start-up allocated them (a tool, a test) gets it here, zeroed.
    if (!Buffers.SystemTextMemory) {
        Buffers.SystemTextMemory = std::make_unique<std::uint8_t[]>(SystemTextMemorySize);
        // A fresh block is all zeros, so the offset must start again with it.
        g_offset = 0;
    }
    return std::span<std::uint8_t, TextStoreBytes>(Buffers.SystemTextMemory.get(), TextStoreBytes);
}

void ClearTextStore() {
    auto block = TextStoreBlock();
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    g_offset = 0;
}

bool StoreText(int number, std::string_view text) {
    if (number < 0 || number >= static_cast<int>(TextCount)) return false;
    // The length is kept in one byte, so a text longer than 255 characters is cut.
    text = text.substr(0, 255);
    auto block = TextStoreBlock();
    // Written as a subtraction so it cannot overflow; g_offset never exceeds TextAreaBytes.
    if (text.size() > TextAreaBytes - g_offset) return false;
    if (!text.empty()) std::memcpy(block.data() + TextIndexBytes + g_offset, text.data(), text.size());
    std::uint8_t* entry = block.data() + static_cast<std::size_t>(number) * 3;
    entry[0] = static_cast<std::uint8_t>(g_offset & 0xFF);
    // The offset is kept as two bytes, low byte first: offset 300 gives 0x2C, 0x01.
    entry[1] = static_cast<std::uint8_t>(g_offset >> 8);
    entry[2] = static_cast<std::uint8_t>(text.size());
    g_offset += text.size();
    return true;
}

std::string_view StoredText(int number) {
    if (number < 0 || number >= static_cast<int>(TextCount)) return {};
    auto block = TextStoreBlock();
    const std::uint8_t* entry = block.data() + static_cast<std::size_t>(number) * 3;
    const std::size_t offset = entry[0] | (static_cast<std::size_t>(entry[1]) << 8);
    const std::size_t length = entry[2];
    // Length 0 means a text that was never stored (the block starts zeroed) or was stored empty;
    // both read as missing.
    if (length == 0 || offset + length > TextAreaBytes) return {};
    return {reinterpret_cast<const char*>(block.data() + TextIndexBytes + offset), length};
}

std::size_t TextAreaUsed() { return g_offset; }

}  // namespace node
