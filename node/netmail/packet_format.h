// The message packet file boards exchange: a 256-byte packet header, then message
// entries of 512 bytes, each followed by its text.  Numbers are little-endian,
// strings a length byte and their characters.
//
// A packet comes from another board, so ReadPacket treats it as outside input: it
// never reads outside the bytes it is given, and every entry it hands on has
// strings within their fields, a printable area code and a text that the packet
// really holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/pstring.h"

namespace node {

#pragma pack(push, 1)
struct PacketHeader {
    std::uint16_t Version;       // 1
    std::uint32_t Destination;   // packed address of the board it is for
    std::uint32_t Origin;        // packed address of the board that wrote it
    std::uint8_t Zero[246];
};

struct PacketEntry {
    PString<30> ToName;          // "ALL" for a message to everybody
    std::uint32_t ToAddress;
    PString<30> FromName;
    std::uint32_t FromAddress;
    std::uint8_t Zero70[4];
    PString<60> Subject;
    PString<4> AreaCode;
    std::int32_t MsgNo;          // its number in the sending board's area
    std::int32_t Stamp;
    std::int32_t ReplyStamp;     // Stamp of the message answered; 0 none
    std::uint16_t Lines;
    LumaDateTime Written;
    std::uint8_t Status;
    std::int32_t TextLen;        // text bytes after the entry
    std::uint8_t Zero165[347];
};
#pragma pack(pop)

static_assert(sizeof(PacketHeader) == 256);
static_assert(offsetof(PacketHeader, Destination) == 2);
static_assert(offsetof(PacketHeader, Origin) == 6);
static_assert(offsetof(PacketHeader, Zero) == 10);
static_assert(sizeof(PacketEntry) == 512);
static_assert(offsetof(PacketEntry, ToAddress) == 31);
static_assert(offsetof(PacketEntry, FromName) == 35);
static_assert(offsetof(PacketEntry, FromAddress) == 66);
static_assert(offsetof(PacketEntry, Zero70) == 70);
static_assert(offsetof(PacketEntry, Subject) == 74);
static_assert(offsetof(PacketEntry, AreaCode) == 135);
static_assert(offsetof(PacketEntry, MsgNo) == 140);
static_assert(offsetof(PacketEntry, Stamp) == 144);
static_assert(offsetof(PacketEntry, ReplyStamp) == 148);
static_assert(offsetof(PacketEntry, Lines) == 152);
static_assert(offsetof(PacketEntry, Written) == 154);
static_assert(offsetof(PacketEntry, Status) == 160);
static_assert(offsetof(PacketEntry, TextLen) == 161);
static_assert(offsetof(PacketEntry, Zero165) == 165);

inline constexpr std::uint16_t PacketVersion = 1;

// Builds the header of a packet from origin for destination.
PacketHeader MakePacketHeader(std::uint32_t destination, std::uint32_t origin);

// What reading a packet met, in order; each is one log line for the importer.
enum class PacketProblem {
    ShortHeader,      // fewer than 256 bytes: the entries are still read
    ShortEntry,       // an entry cut off: the rest of the packet is dropped
    TextPastEnd,      // a text length beyond what the packet holds (or any message may
                      // hold): the rest is dropped
    BadString,        // a length byte past its field: that entry is skipped
    BadAreaCode,      // an empty or unprintable area code: that entry is skipped
};

// One entry of a packet with its text.
struct PacketMessage {
    PacketEntry Entry;
    std::span<const std::uint8_t> Text;
};

// Reads the packet: every sound entry goes to onMessage, every fault to onProblem.
void ReadPacket(std::span<const std::uint8_t> bytes, const std::function<void(const PacketMessage&)>& onMessage,
                const std::function<void(PacketProblem)>& onProblem);

// The network area list file: 128-byte area records.  A record is taken only when
// its strings lie within their fields and its area code is plain (printable, no
// path characters, not empty); the others are left out and counted.
struct AreaListRead {
    std::vector<::AreaCfg> Areas;
    std::size_t Refused = 0;
};
AreaListRead ReadAreaList(std::span<const std::uint8_t> bytes);

// An area code fit to name files: 1..4 printable characters, none of / \ . : * ? and
// no blank.
bool PlainAreaCode(std::string_view code);

}  // namespace node
