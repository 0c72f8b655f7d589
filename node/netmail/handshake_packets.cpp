#include "node/netmail/handshake_packets.h"

#include <algorithm>
#include <cstring>

#include "common/text_case.h"
#include "node/global/user_name.h"
#include "node/support/number_routines.h"
#include "node/support/text_convert.h"

namespace node {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string_view Text(std::span<const std::uint8_t> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// A length-prefixed field of the packet, its length byte trusted only up to the size.
template <std::size_t N>
std::string FieldText(const PString<N>& s) {
    return s.str();
}

// Blanks and "_" off both ends (terminal programs pad with either).
std::string TrimPadding(std::string_view s) {
    auto pad = [](char c) { return c == ' ' || c == '_'; };
    while (!s.empty() && pad(s.front())) s.remove_prefix(1);
    while (!s.empty() && pad(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Bytes below 32 and DEL.
bool HasControlBytes(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    return false;
}

}  // namespace

bool ParseHandshakePacket(std::span<const std::uint8_t> bytes, BoardHandshake& out) {
    if (bytes.size() != HandshakePacketSize) return false;
    HandshakePacket p;
    std::memcpy(&p, bytes.data(), sizeof p);
    const std::string_view kind(p.Kind, sizeof p.Kind);
    out = BoardHandshake{};
    out.Kind = kind == NetPacketKind ? PacketKind::Net : kind == HomePacketKind ? PacketKind::Home : PacketKind::Other;
    out.Name = FieldText(p.Name);
    out.Password = FieldText(p.Password);
    out.PacketFile = FieldText(p.PacketFile);
    out.Archiver = static_cast<char>(p.Archiver);
    out.Protocol = static_cast<char>(p.Protocol);
    out.Address = static_cast<std::uint32_t>(p.Address[0]) | static_cast<std::uint32_t>(p.Address[1]) << 8 |
                  static_cast<std::uint32_t>(p.Address[2]) << 16 | static_cast<std::uint32_t>(p.Address[3]) << 24;
    out.StoredCheck = static_cast<std::uint16_t>(p.Check[0] | p.Check[1] << 8);
    out.Check = CRC16(bytes.first(offsetof(HandshakePacket, Check)));
    return true;
}

HandshakePacket MakeHandshakePacket(std::string_view kind, std::string_view name, std::string_view password,
                                    std::string_view packetFile, char archiver, char protocol,
                                    std::uint32_t address) {
    HandshakePacket p;
    std::memset(&p, 0, sizeof p);
    std::memset(p.Kind, ' ', sizeof p.Kind);
    std::memcpy(p.Kind, kind.data(), std::min(kind.size(), sizeof p.Kind));
    p.Name.assign(name);
    p.Password.assign(password);
    p.PacketFile.assign(packetFile);
    p.Archiver = static_cast<std::uint8_t>(archiver);
    p.Protocol = static_cast<std::uint8_t>(protocol);
    for (int i = 0; i < 4; ++i) p.Address[i] = static_cast<std::uint8_t>(address >> (8 * i));
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&p);
    const std::uint16_t check = CRC16({raw, offsetof(HandshakePacket, Check)});
    p.Check[0] = static_cast<std::uint8_t>(check & 0xFF);
    p.Check[1] = static_cast<std::uint8_t>(check >> 8);
    return p;
}

bool IsIemsiClientStart(std::span<const std::uint8_t> head) {
    return head.size() >= IemsiClientStart.size() && Text(head.first(IemsiClientStart.size())) == IemsiClientStart;
}

bool ReadHexText(std::string_view text, std::uint32_t& value) {
    std::string digits = luma::UpCase(text);
    if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
    digits.resize(8);
    value = 0;
    for (char c : digits) {
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        value = value << 4 | d;
    }
    return true;
}

std::uint32_t IemsiDataLength(std::span<const std::uint8_t> head) {
    if (head.size() < IemsiHeadSize) return 0;
    std::uint32_t length = 0;
    // Invalid digits give no length: such a packet is read as an empty one.
    if (!ReadHexText(Text(head.subspan(IemsiClientStart.size(), 4)), length)) return 0;
    return length;
}

IemsiFields SplitIemsiFields(std::string_view data) {
    IemsiFields f;
    std::size_t number = 0;
    std::array<bool, IemsiFieldSlots> stored{};
    std::string collected;
    for (char c : data) {
        if (c == '{') {
            ++number;
        } else if (c == '}') {
            // A field ends at its first "}"; what a second one closes is dropped.
            if (number >= 1 && number < IemsiFieldSlots && !stored[number]) {
                f.Field[number] = collected;
                stored[number] = true;
            }
            collected.clear();
        } else if (collected.size() < 255) {
            collected.push_back(c);
        }
    }
    return f;
}

std::uint32_t IemsiCheck(std::span<const std::uint8_t> bytes) { return CRC32(bytes); }

bool ParseIemsiClient(std::span<const std::uint8_t> packet, IemsiClient& out) {
    out = IemsiClient{};
    if (packet.size() < IemsiHeadSize || !IsIemsiClientStart(packet)) return false;
    const std::uint32_t length = IemsiDataLength(packet);
    if (length > IemsiMaxData || packet.size() < IemsiHeadSize + length + IemsiTailSize) return false;

    // The check covers the name without its asterisks, the length and the data.
    const auto covered = packet.subspan(2, IemsiHeadSize - 2 + length);
    std::uint32_t stated = 0;
    out.CheckOk = ReadHexText(Text(packet.subspan(IemsiHeadSize + length, 8)), stated) && stated == IemsiCheck(covered);

    const IemsiFields f = SplitIemsiFields(Text(packet.subspan(IemsiHeadSize, length)));
    // The name passes the checks of a typed name: a name with control bytes or
    // escape sequences is no name (the caller is asked for his name instead).
    std::string user;
    if (NormalUserName(TrimPadding(f.Field[1]), user)) out.User = ToAscii(user, 30);
    const std::string password = TrimPadding(f.Field[6]).substr(0, 12);
    if (!HasControlBytes(password)) out.Password = password;
    // Only searched for requests, but kept: control bytes are left out.
    for (const char c : f.Field[11])
        if (!HasControlBytes(std::string_view(&c, 1))) out.Options.push_back(c);
    return true;
}

std::string MakeIemsiServerReply(const std::array<std::string, 8>& fields) {
    std::string data;
    for (const auto& field : fields) data += "{" + field + "}";
    // Longer data than four digits can say is cut there (the fields are the board's own).
    if (data.size() > 0xFFFF) data.resize(0xFFFF);
    std::string body = "EMSI_ISI" + HexPadded(static_cast<std::uint32_t>(data.size()), 4) + data;
    return "**" + body + HexPadded(IemsiCheck(Bytes(body)), 8) + "\r";
}

std::string MakeIemsiClientPacket(std::string_view data) {
    std::string body = "EMSI_ICI" + HexPadded(static_cast<std::uint32_t>(data.size() & 0xFFFF), 4) + std::string(data);
    return "**" + body + HexPadded(IemsiCheck(Bytes(body)), 8) + "\r";
}

}  // namespace node
