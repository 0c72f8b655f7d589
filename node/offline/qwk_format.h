// The offline-mail packet formats, as the callers' mail readers know them: a QWK
// packet going down (CONTROL.DAT, MESSAGES.DAT in 128-byte blocks, the per-area
// NDX files) and a REP packet coming back (<BBSID>.MSG in the same blocks).  Plain
// routines on bytes; the node's packing and storing lean on them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace node {

inline constexpr std::size_t QwkBlockSize = 128;
// The reader's line end inside a packet's message text.
inline constexpr char QwkLineEnd = '\xE3';

// The board's packet name: at most eight letters and digits, upper case.
bool ValidBbsId(std::string_view id);
// The packet name made from a board name: its first eight letters and digits, upper
// case; "TARN" when it has none.
std::string BbsIdFromName(std::string_view boardName);

// One message as it goes into MESSAGES.DAT.
struct QwkMessage {
    bool Private = false;
    std::int32_t Number = 0;      // its number in its area
    std::string Date;             // "MM-DD-YY"
    std::string Time;             // "HH:MM"
    std::string To, From, Subject;
    std::int32_t ReplyTo = 0;     // the number of the message it answers; 0 = none
    std::uint16_t Conference = 0; // the area's number in the packet
    std::uint16_t Logical = 0;    // its place in the packet, 1 upwards
    std::string Text;             // lines ended by CR (a LF after it is dropped)
};

// Appends the message's header block and its text blocks to out; the number of
// blocks written.
std::size_t AppendQwkMessage(std::string& out, const QwkMessage& msg);
// The first block of MESSAGES.DAT (and of a REP's .MSG: the packet name).
std::string QwkFirstBlock(std::string_view text);

// A whole number as the readers' four-byte Microsoft binary floating point.
std::array<std::uint8_t, 4> MsbinFloat(std::uint32_t n);
// One NDX record: the block where a message's header starts (1 = the first block of
// MESSAGES.DAT) and its area's number.
std::array<std::uint8_t, 5> NdxRecord(std::uint32_t block, std::uint8_t conference);

// CONTROL.DAT.
struct QwkArea {
    std::uint16_t Number = 0;
    std::string Name;
};
struct QwkControl {
    std::string BoardName, Place, Phone, Sysop, BbsId;
    std::string DateTime;  // "MM-DD-YYYY,HH:MM:SS"
    std::string Caller;
    std::uint32_t Messages = 0;
    std::vector<QwkArea> Areas;
    std::string Welcome, News, Goodbye;  // screen file names in the packet; may be empty
};
std::string ControlDat(const QwkControl& control);

// What a REP packet's message text becomes when stored: the reader's line ends (and
// CR LF, LF) as CR, trailing blanks and empty lines at the end dropped, every other
// control character and ESC removed, so that no reply carries terminal codes.
std::string CleanRepText(std::string_view text);
// A header field of a REP message: control characters removed, blanks trimmed.
std::string CleanRepField(std::string_view field);

// Why a REP packet or one of its messages is refused.
enum class RepFault {
    None,
    TooShort,        // no first block, or a partial block
    OtherBoard,      // the first block names another board
    BadBlockCount,   // a message's block count is not a number or runs past the end
    BadArea,         // the area number is not a number
};

// One message read from a REP packet, its header fields as the reader gave them.
struct RepMessage {
    bool Private = false;
    std::int32_t Area = 0;       // the area number the reader gave
    std::int32_t ReplyTo = 0;    // 0 = none
    std::string To, From, Subject;
    std::string Text;            // cleaned with CleanRepText
    RepFault Fault = RepFault::None;
};

struct RepPacket {
    RepFault Fault = RepFault::None;  // of the packet as a whole
    std::vector<RepMessage> Messages; // those before a fault that stopped the reading
};

// Reads a REP packet's .MSG file for the board named bbsId.  A message with a bad
// area number is kept with its fault; a block count past the end stops the reading
// there with the packet's fault.
RepPacket ReadRepPacket(std::span<const std::uint8_t> data, std::string_view bbsId);

// One entry of a ZIP archive's central directory.
struct ZipEntry {
    std::string Name;
    std::uint64_t Size = 0;  // bytes when unpacked, as the archive declares them
    bool Link = false;       // a symbolic link
};
// The entries of a ZIP archive read from its central directory; false when it has
// none that can be read (not a ZIP, cut short, an entry past the end).
bool ReadZipDirectory(std::span<const std::uint8_t> zip, std::vector<ZipEntry>& entries);

}  // namespace node
