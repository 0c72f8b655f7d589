// The packets a calling program may send right after the connect: the board-to-board
// handshake packet (128 bytes with a 16-bit check) and the IEMSI client packet of a
// terminal program, and the IEMSI server reply the node answers with.
//
// Everything here works on bytes received from an unknown caller: the parsers take a
// span, never read outside it, and turn short, oversized and malformed input into a
// "no packet" answer.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/pstring.h"

namespace node {

// ---- Board-to-board handshake packet ------------------------------------------------

#pragma pack(push, 1)
struct HandshakePacket {
    char Kind[8];               // "Z&Z/Net " (a board calling its host) or "Z&Z/Home"
    PString<30> Name;           // the calling board's sysop, or the user ("Z&Z/Home")
    PString<12> Password;       // that user's password on the called board
    PString<12> PacketFile;     // file name of the caller's message packet
    std::uint8_t Archiver;      // archiver letter, "Z" = ZIP
    std::uint8_t Protocol;      // transfer protocol letter, "Z" = ZModem
    std::uint8_t Address[4];    // a, b, then c as 16 bits little-endian
    std::uint8_t Zero[55];
    std::uint8_t Check[2];      // check of bytes 0..125, little-endian
};
#pragma pack(pop)
static_assert(sizeof(HandshakePacket) == 128);
static_assert(offsetof(HandshakePacket, Name) == 8);
static_assert(offsetof(HandshakePacket, Password) == 39);
static_assert(offsetof(HandshakePacket, PacketFile) == 52);
static_assert(offsetof(HandshakePacket, Archiver) == 65);
static_assert(offsetof(HandshakePacket, Protocol) == 66);
static_assert(offsetof(HandshakePacket, Address) == 67);
static_assert(offsetof(HandshakePacket, Zero) == 71);
static_assert(offsetof(HandshakePacket, Check) == 126);

inline constexpr std::size_t HandshakePacketSize = sizeof(HandshakePacket);
inline constexpr std::string_view NetPacketKind = "Z&Z/Net ";
inline constexpr std::string_view HomePacketKind = "Z&Z/Home";

enum class PacketKind { Net, Home, Other };

// What a received handshake packet says, its strings cut to their fields' sizes.
struct BoardHandshake {
    PacketKind Kind = PacketKind::Other;
    std::string Name;
    std::string Password;
    std::string PacketFile;
    char Archiver = 0;
    char Protocol = 0;
    std::uint32_t Address = 0;      // the four address bytes as one little-endian value
    std::uint16_t StoredCheck = 0;  // bytes 126, 127
    std::uint16_t Check = 0;        // computed over bytes 0..125
    bool CheckOk() const { return StoredCheck == Check; }
};

// Reads a handshake packet; false when bytes is not exactly 128 bytes long.
bool ParseHandshakePacket(std::span<const std::uint8_t> bytes, BoardHandshake& out);

// Builds the packet a board sends (kind, name, password, packet file, letters,
// address), its check filled in.
HandshakePacket MakeHandshakePacket(std::string_view kind, std::string_view name, std::string_view password,
                                    std::string_view packetFile, char archiver, char protocol,
                                    std::uint32_t address);

// ---- IEMSI ---------------------------------------------------------------------------

inline constexpr std::string_view EmsiRequest = "**EMSI_IRQ8E08";
inline constexpr std::string_view IemsiClientStart = "**EMSI_ICI";
// "**EMSI_ICI" and the four length digits.
inline constexpr std::size_t IemsiHeadSize = 14;
// After the data: eight check digits and CR.
inline constexpr std::size_t IemsiTailSize = 9;
// The receive area of the connect's work block; a client packet that would not fit
// in it is not read (the caller gets the normal login).
inline constexpr std::size_t IemsiReceiveSize = 2048;
inline constexpr std::size_t IemsiMaxData = IemsiReceiveSize - IemsiHeadSize - IemsiTailSize;
// Field slots: 0 is the packet's name, 1..24 its fields.
inline constexpr std::size_t IemsiFieldSlots = 25;

// True when the 14 bytes start an IEMSI client packet ("**EMSI_ICI").
bool IsIemsiClientStart(std::span<const std::uint8_t> head);

// The data length the four digits after "**EMSI_ICI" give (0..0xFFFF).
std::uint32_t IemsiDataLength(std::span<const std::uint8_t> head);

// The hexadecimal reading of the packets: upper case, left-padded with "0" to eight
// digits and cut to the first eight; any other character than 0-9, A-F makes the
// text invalid (false).
bool ReadHexText(std::string_view text, std::uint32_t& value);

struct IemsiFields {
    std::array<std::string, IemsiFieldSlots> Field;  // Field[1] = the first field
};

// Splits packet data into its fields: "{" starts the next field number, "}" stores
// what was collected since the last store as that field (at most 255 characters),
// every other character is collected.  A field ends at its first "}" (a second "}"
// within it drops what it closes); fields past the last slot are dropped.
IemsiFields SplitIemsiFields(std::string_view data);

// What a whole client packet ("**EMSI_ICI", length, data, check, CR) gives.
struct IemsiClient {
    bool CheckOk = false;           // the eight digits equal the packet's check
    std::string User;               // nice case, 7-bit, at most 30
    std::string Password;           // at most 12
    std::string Options;            // the requests, at most 255
};

// Reads a complete client packet.  False when it is shorter than its length digits
// say, when the length is beyond IemsiMaxData, or when it does not begin with
// "**EMSI_ICI".
bool ParseIemsiClient(std::span<const std::uint8_t> packet, IemsiClient& out);

// The IEMSI check over bytes (start 0xFFFFFFFF, reflected table, no final inversion).
std::uint32_t IemsiCheck(std::span<const std::uint8_t> bytes);

// The server reply: "**EMSI_ISI", four length digits, the eight fields, eight check
// digits, CR.  fields are the eight field texts in order.
std::string MakeIemsiServerReply(const std::array<std::string, 8>& fields);

// Wraps data as a client packet (the form a terminal program sends; for tests and
// for checking what the parser accepts).
std::string MakeIemsiClientPacket(std::string_view data);

}  // namespace node
