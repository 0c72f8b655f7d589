// The handshake packets come from whoever called: the parsers must end, stay within
// the bytes they are given and keep every field within its size, whatever arrives.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "node/netmail/handshake_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    node::BoardHandshake board;
    if (node::ParseHandshakePacket(bytes, board)) {
        if (board.Name.size() > 30 || board.Password.size() > 12 || board.PacketFile.size() > 12) __builtin_trap();
    } else if (size == node::HandshakePacketSize) {
        __builtin_trap();
    }
    // Any 128 bytes read through the packet layout give a packet whose check holds
    // once it is built again from its fields (when the kind is a known one).
    if (size >= node::HandshakePacketSize && node::ParseHandshakePacket(bytes.first(128), board) &&
        board.Kind != node::PacketKind::Other) {
        const node::HandshakePacket again =
            node::MakeHandshakePacket(board.Kind == node::PacketKind::Net ? node::NetPacketKind : node::HomePacketKind,
                                      board.Name, board.Password, board.PacketFile, board.Archiver, board.Protocol,
                                      board.Address);
        node::BoardHandshake back;
        if (!node::ParseHandshakePacket({reinterpret_cast<const std::uint8_t*>(&again), sizeof again}, back) ||
            !back.CheckOk() || back.Name != board.Name || back.Address != board.Address)
            __builtin_trap();
    }

    node::IemsiClient client;
    if (node::ParseIemsiClient(bytes, client)) {
        if (client.User.size() > 30 || client.Password.size() > 12 || client.Options.size() > 255) __builtin_trap();
    }
    // The same bytes as the data of a well-formed packet: accepted with a good check.
    if (size <= node::IemsiMaxData) {
        const std::string packet =
            node::MakeIemsiClientPacket({reinterpret_cast<const char*>(data), size});
        const std::span<const std::uint8_t> p(reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size());
        if (!node::ParseIemsiClient(p, client) || !client.CheckOk) __builtin_trap();
    }
    const node::IemsiFields fields = node::SplitIemsiFields({reinterpret_cast<const char*>(data), size});
    for (const auto& f : fields.Field)
        if (f.size() > 255) __builtin_trap();
    return 0;
}
