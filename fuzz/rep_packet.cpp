// A REP packet and the archive it comes in are a caller's upload: the readers must
// end, stay within the bytes they are given, and never hand on a text with control
// codes or a message whose blocks run past the packet.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "node/offline/qwk_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const node::RepPacket p = node::ReadRepPacket(bytes, "TARN");
    std::size_t textBytes = 0;
    for (const node::RepMessage& m : p.Messages) {
        for (char c : m.Text)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\r') __builtin_trap();
        for (const std::string* f : {&m.To, &m.From, &m.Subject}) {
            if (f->size() > 25) __builtin_trap();
            for (char c : *f)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
        }
        textBytes += m.Text.size();
    }
    if (textBytes > size) __builtin_trap();

    std::vector<node::ZipEntry> entries;
    if (node::ReadZipDirectory(bytes, entries)) {
        std::size_t names = 0;
        for (const node::ZipEntry& e : entries) names += e.Name.size();
        if (names > size) __builtin_trap();
    }
    return 0;
}
