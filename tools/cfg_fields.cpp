/*
 * Describes each field of the main, node and area configuration records as a name, byte offset,
 * size, kind and range, and reads, checks and writes those fields inside a raw record buffer.
 * MainFields, NodeFields and AreaFields build the three field tables once, and Fields keeps them.
 * FindField picks an entry by name, and every other function takes that entry together with the
 * record's bytes. Numbers are stored little-endian and texts as a length byte followed by the
 * characters. Array elements are separate entries whose names carry the index, and RecordJson
 * folds them back into JSON arrays.
 */
#include "cfg_fields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "luma16.h"

namespace tarncfg {
namespace {

// SetValue puts these reasons after the field name when a read-only field is named, as in "RecNo
// is the record's number, kept by the library and cannot be set".
constexpr const char* kVersionOnly = "is the board's format version, kept by the node program";
constexpr const char* kRecNoOnly = "is the record's number, kept by the library";
constexpr const char* kAreaCodeOnly = "names the area's message files";

// The first byte of a text field holds its length, so Max is one less than the field's size: a
// 41-byte field takes at most 40 characters.
Field Text(const char* name, std::size_t offset, std::size_t bytes, const char* readOnly = nullptr) {
    return Field{name, offset, bytes, Kind::Text, 0, static_cast<long long>(bytes) - 1, readOnly};
}

// The range decides the kind. A negative Min makes the field Signed so that ReadNumber
// sign-extends it, as for RecNo with Min -1; any other Min makes it Unsigned.
Field Number(std::string name, std::size_t offset, std::size_t bytes, long long min, long long max,
             const char* readOnly = nullptr) {
    return Field{std::move(name), offset, bytes, min < 0 ? Kind::Signed : Kind::Unsigned, min, max, readOnly};
}

// Members of a packed record; sizeof of a member without an object of the type.
#define AT(type, member) offsetof(type, member), sizeof(((type*)nullptr)->member)

// IODevice is the only field built with a Usable check, so SetValue runs UsableIoDevice on any
// text before storing it there.
Field IoDevice() {
    Field f = Text("IODevice", AT(NodeCfg, IODevice));
    f.Usable = UsableIoDevice;
    return f;
}

std::vector<Field> MainFields() {
    std::vector<Field> f{
        Text("Version", AT(MainCfg, Version), kVersionOnly),
        Text("BoardName", AT(MainCfg, BoardName)),
        Text("SysOpName", AT(MainCfg, SysOpName)),
        Text("SystemPassword", AT(MainCfg, SystemPassword)),
        Text("DescFileName", AT(MainCfg, DescFileName)),
        Text("NetReqUser", AT(MainCfg, NetReqUser)),
        Text("Location", AT(MainCfg, Location)),
        Number("ResponseTime", AT(MainCfg, ResponseTime), 10, 250),
        Field{"OwnAddress", AT(MainCfg, OwnAddress), Kind::Address, 0, 0},
        Number("NewUserTime", AT(MainCfg, NewUserTime), 10, 65535),
        Number("NewUserLevel", AT(MainCfg, NewUserLevel), 0, 15),
        Number("SystemFlags", AT(MainCfg, SystemFlags), 0, 255),
        Text("ScratchPath", AT(MainCfg, ScratchPath)),
        Text("UnzipPath", AT(MainCfg, UnzipPath)),
        Text("ZipPath", AT(MainCfg, ZipPath)),
        Text("PhoneNumber", AT(MainCfg, PhoneNumber)),
        Text("RamDiskDir", AT(MainCfg, RamDiskDir)),
        Number("InactivityTime", AT(MainCfg, InactivityTime), 30, 65535),
        Number("IdentifyWait", AT(MainCfg, IdentifyWait), 1, 255),
        Number("NetUnpackLimit", AT(MainCfg, NetUnpackLimit), 0, 65535),
        Number("WebTrustProxy", AT(MainCfg, WebTrustProxy), 0, 1),
    };
    // Index 3 is SystemPassword only while the list above keeps its order. Secret makes RecordJson
    // and the tool's show mask the value.
    f[3].Secret = true;  // SystemPassword
    // Each timed event is a TimedEvent at Events plus k times its size. Its members become
    // separate one-byte fields such as "Events[2].Hour". They are pushed one after another so that
    // RecordJson can group them back into objects.
    for (int k = 0; k < MAINCFG_EVENTS; ++k) {
        const std::size_t at = offsetof(MainCfg, Events) + k * sizeof(TimedEvent);
        const std::string e = "Events[" + std::to_string(k) + "].";
        f.push_back(Number(e + "Hour", at + offsetof(TimedEvent, Hour), 1, 0, 23));
        f.push_back(Number(e + "Minute", at + offsetof(TimedEvent, Minute), 1, 0, 59));
        f.push_back(Number(e + "Extra1", at + offsetof(TimedEvent, Extra1), 1, 0, 255));
        f.push_back(Number(e + "Extra2", at + offsetof(TimedEvent, Extra2), 1, 0, 255));
        f.push_back(Number(e + "Weekdays", at + offsetof(TimedEvent, Weekdays), 1, 0, 127));
        f.push_back(Number(e + "LastRunDay", at + offsetof(TimedEvent, LastRunDay), 1, 0, 31));
    }
    // The four archiver paths are added after the events, each as a Text field sized by ArcPath.
    for (const auto& [name, offset] : {std::pair{"ArcPath", offsetof(MainCfg, ArcPath)},
                                       std::pair{"UnarcPath", offsetof(MainCfg, UnarcPath)},
                                       std::pair{"LhaPath", offsetof(MainCfg, LhaPath)},
                                       std::pair{"ArjPath", offsetof(MainCfg, ArjPath)}})
        f.push_back(Text(name, offset, sizeof(MainCfg{}.ArcPath)));
    // One unsigned byte field per drive slot, named CdromDrives[0] upward, which RecordJson turns
    // into a plain JSON array of numbers.
    for (std::size_t k = 0; k < sizeof(MainCfg{}.CdromDrives); ++k)
        f.push_back(Number("CdromDrives[" + std::to_string(k) + "]", offsetof(MainCfg, CdromDrives) + k, 1, 0, 255));
    f.push_back(Text("QwkId", AT(MainCfg, QwkId)));
    f.back().Word = true;  // the offline-packet name becomes a file name on callers' machines
    return f;
}

std::vector<Field> NodeFields() {
    return {
        Number("ComPort", AT(NodeCfg, ComPort), 0, 5),
        Number("InitBaud", AT(NodeCfg, InitBaud), 0, 65535),
        Number("LockBaud", AT(NodeCfg, LockBaud), 0, 1),
        Number("LoginType", AT(NodeCfg, LoginType), 0, 3),
        Text("ModemInit", AT(NodeCfg, ModemInit)),
        Text("ModemAnswer", AT(NodeCfg, ModemAnswer)),
        Text("ModemOnHook", AT(NodeCfg, ModemOnHook)),
        Text("ModemOffHook", AT(NodeCfg, ModemOffHook)),
        Number("SysOpAvailable", AT(NodeCfg, SysOpAvailable), 0, 1),
        Number("InactivityCheck", AT(NodeCfg, InactivityCheck), 0, 1),
        Number("RingsBeforeAnswer", AT(NodeCfg, RingsBeforeAnswer), 0, 255),
        IoDevice(),
        Number("RecNo", AT(NodeCfg, RecNo), -1, 0x7FFFFFFF, kRecNoOnly),
    };
}

std::vector<Field> AreaFields() {
    std::vector<Field> f{
        Text("Name", AT(AreaCfg, Name)),
        Text("AreaCode", AT(AreaCfg, AreaCode), kAreaCodeOnly),
        Text("FileCode", AT(AreaCfg, FileCode)),
        Text("DoorCode", AT(AreaCfg, DoorCode)),
        Text("BullCode", AT(AreaCfg, BullCode)),
        Number("OldMsgs", AT(AreaCfg, OldMsgs), 0, 65535),
        Number("AreaFlags", AT(AreaCfg, AreaFlags), 0, 255),
    };
    // Each access level is one byte at AccessRights plus k, limited to 0..127.
    for (int k = 0; k < AREA_ACCESS_LEVELS; ++k)
        f.push_back(Number("AccessRights[" + std::to_string(k) + "]", offsetof(AreaCfg, AccessRights) + k, 1, 0, 127));
    f.push_back(Number("RecNo", AT(AreaCfg, RecNo), -1, 0x7FFFFFFF, kRecNoOnly));
    return f;
}

#undef AT

long long ReadNumber(const Field& f, std::span<const std::uint8_t> rec) {
    unsigned long long u = 0;
    // Bytes are read from the last to the first, so the number is little-endian: bytes 2C 01 give
    // 300.
    for (std::size_t i = f.Size; i-- > 0;) u = (u << 8) | rec[f.Offset + i];
    // A Signed field whose top bit is set is sign-extended. Four bytes FF FF FF FF give
    // 0xFFFFFFFF, and filling the upper 32 bits turns that into -1. Eight-byte fields already fill
    // the whole value.
    if (f.Type == Kind::Signed && f.Size < 8 && (u >> (8 * f.Size - 1)) & 1) u |= ~0ULL << (8 * f.Size);
    return static_cast<long long>(u);
}

void WriteNumber(const Field& f, std::span<std::uint8_t> rec, long long value) {
    auto u = static_cast<unsigned long long>(value);
    // Writes the low Size bytes, least significant first, and drops any bits above them, so the
    // range must be checked beforehand, as SetValue does.
    for (std::size_t i = 0; i < f.Size; ++i, u >>= 8) rec[f.Offset + i] = static_cast<std::uint8_t>(u & 0xFF);
}

std::string_view StoredText(const Field& f, std::span<const std::uint8_t> rec) {
    // The length byte is capped at Size-1, so a stored length larger than the field still yields a
    // view inside the field.
    const std::size_t len = std::min<std::size_t>(rec[f.Offset], f.Size - 1);
    return {reinterpret_cast<const char*>(rec.data() + f.Offset + 1), len};
}

// A whole number in decimal (with a sign) or after 0x in hexadecimal.
bool ParseNumber(std::string_view s, long long& out) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // A 0x after the sign switches to base 16, so "-0x10" gives -16.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // std::from_chars accepts a leading minus, so a sign still left here, as in "--5" or "0x-5",
    // is refused, as is an empty number.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // Trailing characters, such as "12abc" or a space, fail the whole parse, and so does a value
    // outside the long long range.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = negative ? -v : v;
    return true;
}

bool ParseAddress(std::string_view s, long long part[3]) {
    for (int i = 0; i < 3; ++i) {
        const bool last = i == 2;
        const auto dot = s.find('.');
        if (last != (dot == std::string_view::npos)) return false;
        // Each part goes through ParseNumber, so hexadecimal parts are accepted too; negative
        // values are refused here.
        if (!ParseNumber(last ? s : s.substr(0, dot), part[i]) || part[i] < 0 || part[i] > (last ? 65535 : 255))
            return false;
        if (!last) s.remove_prefix(dot + 1);
    }
    return true;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// text with a backslash before each of the bytes in quoted, and every control byte and
// byte above 126 as prefix and two hex digits.
std::string Escaped(std::string_view text, std::string_view quoted, const char* prefix, const char* hex) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (quoted.find(c) != std::string_view::npos) {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7F) {
            out += prefix;
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// A value outside the three records falls through the switch and gets an empty title.
const char* RecordTitle(Record r) {
    switch (r) {
        case Record::Main: return "main configuration";
        case Record::Node: return "node configuration";
        case Record::Area: return "message area";
    }
    return "";
}

// A value outside the three records falls through the switch and gets size 0.
std::size_t RecordSize(Record r) {
    switch (r) {
        case Record::Main: return sizeof(MainCfg);
        case Record::Node: return sizeof(NodeCfg);
        case Record::Area: return sizeof(AreaCfg);
    }
    return 0;
}

const std::vector<Field>& Fields(Record r) {
    // The tables are built on the first call and kept for the program's life, so pointers from
    // FindField stay valid. Any Record other than Main and Node gets the area table.
    static const std::vector<Field> main = MainFields(), node = NodeFields(), area = AreaFields();
    return r == Record::Main ? main : r == Record::Node ? node : area;
}

const Field* FindField(Record r, std::string_view name) {
    // A linear scan compares lengths first, then each character lowercased, so "accessrights[3]"
    // finds AccessRights[3]; the first match in record order wins.
    for (const Field& f : Fields(r))
        if (f.Name.size() == name.size() &&
            std::equal(name.begin(), name.end(), f.Name.begin(),
                       [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
            return &f;
    return nullptr;
}

std::string ValueText(const Field& f, std::span<const std::uint8_t> rec) {
    switch (f.Type) {
        case Kind::Text: return std::string(StoredText(f, rec));
        case Kind::Address:
            // The third part is a 16-bit number, low byte first: bytes 2C 01 show as 300.
            return std::to_string(rec[f.Offset]) + "." + std::to_string(rec[f.Offset + 1]) + "." +
                   std::to_string(rec[f.Offset + 2] | (rec[f.Offset + 3] << 8));
        case Kind::Unsigned:
        case Kind::Signed: return std::to_string(ReadNumber(f, rec));
    }
    return {};
}

std::string ShownValue(const Field& f, std::span<const std::uint8_t> rec) {
    if (f.Type != Kind::Text) return ValueText(f, rec);
    return Escaped(StoredText(f, rec), "\\", "\\x", "0123456789ABCDEF");
}

bool UsableIoDevice(std::string_view text, std::string& why) {
    const auto fail = [&] {
        why = "a node cannot open " + Quoted(text) +
              ": IODevice takes telnet:PORT, tcp:PORT, ssh:PORT, web:PORT, or one of them as PREFIX:HOST:PORT (PORT 1 to 65535), COM1 to COM4 "
              "or a device path such as /dev/ttyS0";
        return false;
    };
    // An empty text and any text starting with / are accepted with no further checks.
    if (text.empty() || text.front() == '/') return true;
    // COM1 to COM4 in any case: OR-ing a letter with 0x20 lowercases it.
    if (text.size() == 4 && (text[0] | 0x20) == 'c' && (text[1] | 0x20) == 'o' && (text[2] | 0x20) == 'm' &&
        text[3] >= '1' && text[3] <= '4')
        return true;
    std::string_view rest;
    // The prefix is compared against the text's characters lowercased. rest stays empty when no
    // prefix matches or when nothing follows it, and both cases fail below.
    for (const std::string_view prefix : {"telnet:", "tcp:", "ssh:", "web:"}) {
        if (text.size() > prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), text.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            rest = text.substr(prefix.size());
    }
    if (rest.empty()) return fail();
    // The port follows the last colon, so "tcp:host:23" has host "host" and port 23, while
    // "telnet:2323" has no host and port 2323.
    const auto colon = rest.rfind(':');
    const std::string_view port = colon == std::string_view::npos ? rest : rest.substr(colon + 1);
    if (colon == 0) return fail();  // a host part that is empty
    long long number = 0;
    // Only plain digits are taken, at most five, from 1 to 65535, so "0x50" and "+80" fail even
    // though ParseNumber would read them.
    if (port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos || port.size() > 5 ||
        !ParseNumber(port, number) || number < 1 || number > 65535)
        return fail();
    return true;
}

std::string JsonString(std::string_view text) { return "\"" + Escaped(text, "\"\\", "\\u00", "0123456789abcdef") + "\""; }

std::string ValueJson(const Field& f, std::span<const std::uint8_t> rec) {
    // Numbers go out bare, while text and addresses become JSON strings, so an address reads
    // "2.5.300".
    return f.Type == Kind::Unsigned || f.Type == Kind::Signed ? ValueText(f, rec) : JsonString(ValueText(f, rec));
}

bool SetValue(const Field& f, std::span<std::uint8_t> rec, std::string_view text, std::string& error) {
    // The read-only check comes first, before the text is looked at at all.
    if (f.ReadOnly) {
        error = f.Name + " " + f.ReadOnly + " and cannot be set";
        return false;
    }
    switch (f.Type) {
        case Kind::Text: {
            if (text.size() > static_cast<std::size_t>(f.Max)) {
                error = f.Name + " holds at most " + std::to_string(f.Max) + " characters; " + Quoted(text) + " has " +
                        std::to_string(text.size());
                return false;
            }
            // Bytes below 32 are refused, while bytes of 127 and above pass and are stored as
            // given.
            if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
                error = f.Name + " cannot hold control characters";
                return false;
            }
            // The Usable check sees the text as typed, before a Word field is uppercased.
            if (f.Usable && !f.Usable(text, error)) return false;
            std::string value(text);
            if (f.Word) {
                if (!std::all_of(value.begin(), value.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
                    error = f.Name + " holds only letters and digits";
                    return false;
                }
                for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            // Zeroing the whole field first leaves no bytes of a longer old value after the new
            // one.
            std::memset(rec.data() + f.Offset, 0, f.Size);
            rec[f.Offset] = static_cast<std::uint8_t>(value.size());
            std::memcpy(rec.data() + f.Offset + 1, value.data(), value.size());
            return true;
        }
        case Kind::Address: {
            long long part[3];
            if (!ParseAddress(text, part)) {
                error = f.Name + " takes an address a.b.c (a and b 0..255, c 0..65535), not " + Quoted(text);
                return false;
            }
            // a and b take a byte each and c takes two bytes, low byte first, matching what
            // ValueText reads.
            rec[f.Offset] = static_cast<std::uint8_t>(part[0]);
            rec[f.Offset + 1] = static_cast<std::uint8_t>(part[1]);
            rec[f.Offset + 2] = static_cast<std::uint8_t>(part[2] & 0xFF);
            rec[f.Offset + 3] = static_cast<std::uint8_t>(part[2] >> 8);
            return true;
        }
        case Kind::Unsigned:
        case Kind::Signed: {
            long long v = 0;
            if (!ParseNumber(text, v)) {
                error = f.Name + " takes a whole number, not " + Quoted(text);
                return false;
            }
            // The range is checked before WriteNumber, which would otherwise drop the high bits.
            if (v < f.Min || v > f.Max) {
                error = f.Name + " takes a number from " + std::to_string(f.Min) + " to " + std::to_string(f.Max) +
                        ", not " + std::string(text);
                return false;
            }
            WriteNumber(f, rec, v);
            return true;
        }
    }
    return false;
}

std::string RecordJson(Record r, std::span<const std::uint8_t> rec) {
    // Elements of one array ("Events[2].Hour") follow each other in the field list.
    std::string out = "{";
    std::string array;     // the open array's name, empty when none is open
    std::string element;   // the open element's index when its elements are objects
    bool first = true, firstInArray = true, firstInElement = true;
    // closeElement ends an open object element, and closeArray ends that element and then the
    // array. Both do nothing when nothing is open.
    auto closeElement = [&] {
        if (!element.empty()) out += "}";
        element.clear();
    };
    auto closeArray = [&] {
        closeElement();
        if (!array.empty()) out += "]";
        array.clear();
    };
    // For Events[0].Hour, Events[0].Minute and Events[1].Hour the output grows as
    // "Events":[{"Hour":..,"Minute":..},{"Hour":.., and it closes with }] at the next plain field
    // or at the end.
    for (const Field& f : Fields(r)) {
        const auto open = f.Name.find('[');
        if (open == std::string::npos) {
            closeArray();
            // A secret that is set shows as ********, while an empty one stays an empty string.
            const bool masked = f.Secret && !ValueText(f, rec).empty();
            out += (first ? "" : ",") + JsonString(f.Name) + ":" + (masked ? JsonString("********") : ValueJson(f, rec));
            first = false;
            continue;
        }
        const std::string name = f.Name.substr(0, open);
        const auto close = f.Name.find(']', open);
        const std::string index = f.Name.substr(open + 1, close - open - 1);
        // close + 2 skips "].", so member is "Hour" for Events[2].Hour and empty for
        // CdromDrives[2].
        const std::string member = close + 2 <= f.Name.size() ? f.Name.substr(close + 2) : std::string();
        // A new array name closes any open array and starts the next one with its key.
        if (name != array) {
            closeArray();
            out += (first ? "" : ",") + JsonString(name) + ":[";
            first = false;
            array = name;
            firstInArray = true;
        }
        // Elements without a member are bare values separated by commas in the array.
        if (member.empty()) {
            out += (firstInArray ? "" : ",") + ValueJson(f, rec);
            firstInArray = false;
            continue;
        }
        // A new index closes the previous element's object and opens the next one.
        if (index != element) {
            closeElement();
            out += firstInArray ? "{" : ",{";
            firstInArray = false;
            element = index;
            firstInElement = true;
        }
        out += (firstInElement ? "" : ",") + JsonString(member) + ":" + ValueJson(f, rec);
        firstInElement = false;
    }
    // The last field may lie inside an array, so that array is closed before the object ends.
    closeArray();
    return out + "}";
}

}  // namespace tarncfg
