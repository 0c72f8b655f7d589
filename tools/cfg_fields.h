// The fields tarn-cfg shows and sets, by the record field names of the main
// configuration (MAIN/LUMA.CFG), the node configuration (MAIN/NODES.CFG) and the message
// areas (MAIN/AREAS.CFG): where each lies in its record, what it holds and which values
// fit.  Arrays appear element by element: "AccessRights[3]", "Events[0].Hour".
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarncfg {

enum class Record { Main, Node, Area };

enum class Kind {
    Text,      // length-prefixed string of at most Max characters
    Unsigned,  // little-endian unsigned number of Size bytes, Min..Max
    Signed,    // little-endian signed number of Size bytes, Min..Max
    Address,   // the board's network address "a.b.c": byte a, byte b, 16-bit c
};

struct Field {
    std::string Name;
    std::size_t Offset = 0;
    std::size_t Size = 0;  // bytes the field takes in the record
    Kind Type = Kind::Unsigned;
    long long Min = 0;
    long long Max = 0;                // the largest number, or the longest text
    const char* ReadOnly = nullptr;   // why the field cannot be set; null when it can
    bool Secret = false;              // shown only when asked for by name
    // For a text the node must be able to use: false with the reason when it cannot.
    bool (*Usable)(std::string_view text, std::string& why) = nullptr;
    bool Word = false;                // letters and digits only, kept in capitals
};

// "main configuration", "node configuration", "message area".
const char* RecordTitle(Record r);
std::size_t RecordSize(Record r);

// Every field of the record in record order.
const std::vector<Field>& Fields(Record r);

// The field of that name (any case); null when the record has none.
const Field* FindField(Record r, std::string_view name);

// The field's value as text: numbers in decimal, text as it is stored.
std::string ValueText(const Field& f, std::span<const std::uint8_t> rec);

// The value as a line of text shows it: a text field's bytes below 32, 127 and above
// (the code page's letters, the Version's byte) as \xNN and a backslash as \\, so
// that every line is plain ASCII; numbers as ValueText.
std::string ShownValue(const Field& f, std::span<const std::uint8_t> rec);

// Whether a node can open the line an IODevice names: telnet:PORT, tcp:PORT,
// telnet:HOST:PORT or tcp:HOST:PORT (PORT 1..65535), a device path, or empty.
bool UsableIoDevice(std::string_view text, std::string& why);

// The field's value as a JSON value.
std::string ValueJson(const Field& f, std::span<const std::uint8_t> rec);

// Stores text into the field; false with the reason in error when it does not fit
// (too long, not a number, out of the field's range, read-only).  Numbers may be
// written in decimal or, after 0x, in hexadecimal.
bool SetValue(const Field& f, std::span<std::uint8_t> rec, std::string_view text, std::string& error);

// The record as a JSON object; arrays of elements become JSON arrays.  A secret field
// that is set shows as "********".
std::string RecordJson(Record r, std::span<const std::uint8_t> rec);

// A JSON string holding text; bytes above 127 appear as \u0080..\u00FF.
std::string JsonString(std::string_view text);

}  // namespace tarncfg
