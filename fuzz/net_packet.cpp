// A message packet comes from another board: the reader must end, stay within the
// bytes it is given and hand on only entries whose strings fit their fields, whose
// area code is plain and whose text lies within the packet.  The same bytes are also
// read as the packet archive's table of contents.
#include <cstddef>
#include <cstdint>
#include <span>

#include "node/netmail/packet_format.h"
#include "node/netmail/zip_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::size_t textBytes = 0;
    node::ReadPacket(
        bytes,
        [&](const node::PacketMessage& m) {
            const node::PacketEntry& e = m.Entry;
            if (e.ToName.len > 30 || e.FromName.len > 30 || e.Subject.len > 60 || e.AreaCode.len > 4)
                __builtin_trap();
            if (!node::PlainAreaCode(e.AreaCode.view())) __builtin_trap();
            if (m.Text.size() != static_cast<std::size_t>(e.TextLen)) __builtin_trap();
            if (m.Text.data() < data || m.Text.data() + m.Text.size() > data + size) __builtin_trap();
            textBytes += m.Text.size();
        },
        [](node::PacketProblem) {});
    if (textBytes > size) __builtin_trap();

    const node::ZipListing listing = node::ListZip(bytes, 1u << 20);
    if (listing.Verdict == node::ZipVerdict::Ok) {
        if (listing.TotalSize > (1u << 20) || listing.Members.size() > node::MaxZipMembers) __builtin_trap();
        for (const node::ZipMember& m : listing.Members)
            if (m.Name.empty() || m.Name.find('/') != std::string::npos || m.Name == "..") __builtin_trap();
    }
    return 0;
}
