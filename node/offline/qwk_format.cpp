/*
 * Builds and reads the offline-mail packet formats as plain bytes, with no state kept between
 * calls. On the way out, AppendQwkMessage writes a 128-byte header block followed by blank-padded
 * text blocks, NdxRecord pairs a block number in the readers' float format with an area number,
 * and ControlDat writes CONTROL.DAT as CR LF lines. On the way in, ReadRepPacket checks the first
 * block against the board's packet name, then walks the message headers by their block counts,
 * reading fields at fixed offsets and cleaning the text. ReadZipDirectory lists a ZIP archive's
 * central directory entries.
 */
#include "node/offline/qwk_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace node {

namespace {

bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// text cut or padded with blanks to width.
std::string Field(std::string_view text, std::size_t width) {
    std::string f(text.substr(0, std::min(width, text.size())));
    // Text longer than width is cut and shorter text is padded, so the header blocks keep their
    // fixed offsets.
    f.resize(width, ' ');
    return f;
}

// The header fields are plain text in the packet: no control characters.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text)
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    return out;
}

std::string_view Cut(std::span<const std::uint8_t> block, std::size_t at, std::size_t len) {
    return {reinterpret_cast<const char*>(block.data()) + at, len};
}

// NUL bytes are trimmed like blanks, since readers may pad fields with either.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// A field of digits (blanks around them allowed); false for anything else or too
// large a number.
bool FieldNumber(std::string_view field, std::int64_t& value) {
    const std::string_view t = Trim(field);
    // At most nine digits, so any accepted value is below 10^9 and fits the 32-bit fields it is
    // cast to. " 12 " gives 12, while "1 2" fails on the inner blank.
    if (t.empty() || t.size() > 9) return false;
    value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

bool ValidBbsId(std::string_view id) {
    if (id.empty() || id.size() > 8) return false;
    // A lower-case letter makes the id invalid rather than being raised.
    return std::ranges::all_of(id, [](char c) { return IsAlnum(c) && Upper(c) == c; });
}

std::string BbsIdFromName(std::string_view boardName) {
    std::string id;
    for (char c : boardName)
        if (IsAlnum(c) && id.size() < 8) id += Upper(c);
    return id.empty() ? "TARN" : id;
}

std::string QwkFirstBlock(std::string_view text) { return Field(Printable(text), QwkBlockSize); }

std::size_t AppendQwkMessage(std::string& out, const QwkMessage& msg) {
    std::string body;
    body.reserve(msg.Text.size() + 2);
    for (std::size_t i = 0; i < msg.Text.size(); ++i) {
        const char c = msg.Text[i];
        if (c == '\r') body += QwkLineEnd;
        else if (c == '\n') {
            // A LF directly after a CR is dropped, so CR LF makes one line end, while a lone LF
            // makes its own line end.
            if (i == 0 || msg.Text[i - 1] != '\r') body += QwkLineEnd;
        } else body += c;
    }
    if (body.empty() || body.back() != QwkLineEnd) body += QwkLineEnd;
    // The body always ends with a line end. "Hi\r\n" becomes three bytes, which pad to one text
    // block, so the message takes 2 blocks with its header.
    const std::size_t textBlocks = (body.size() + QwkBlockSize - 1) / QwkBlockSize;
    body.resize(textBlocks * QwkBlockSize, ' ');
    const std::size_t blocks = textBlocks + 1;

    std::string h;
    h.reserve(QwkBlockSize);
    // The header's widths add up to 128: 1+7+8+5+25+25+25+12+8+6+1+2+2+1. ReadRepPacket reads a
    // reply's fields at these same offsets.
    h += msg.Private ? '*' : ' ';
    h += Field(std::to_string(msg.Number), 7);
    h += Field(msg.Date, 8);
    h += Field(msg.Time, 5);
    h += Field(Printable(msg.To), 25);
    h += Field(Printable(msg.From), 25);
    h += Field(Printable(msg.Subject), 25);
    h += Field("", 12);
    h += Field(msg.ReplyTo > 0 ? std::to_string(msg.ReplyTo) : "", 8);
    h += Field(std::to_string(blocks), 6);
    h += '\xE1';  // an active message
    // The conference and the logical number are stored as two bytes each, low byte first.
    h += static_cast<char>(msg.Conference & 0xFF);
    h += static_cast<char>(msg.Conference >> 8);
    h += static_cast<char>(msg.Logical & 0xFF);
    h += static_cast<char>(msg.Logical >> 8);
    h += ' ';
    out += h;
    out += body;
    return blocks;
}

std::array<std::uint8_t, 4> MsbinFloat(std::uint32_t n) {
    std::array<std::uint8_t, 4> m{};
    // Zero stays as four zero bytes, since its float bits would give a nonzero exponent byte.
    if (n == 0) return m;
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(n));
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    // The binary exponent sits two higher, the sign beside the mantissa.
    m[0] = static_cast<std::uint8_t>(bits);
    m[1] = static_cast<std::uint8_t>(bits >> 8);
    // The sign bit replaces the lowest exponent bit in the third byte's top position. For n = 1,
    // the float bits are 0x3F800000 with an exponent of 127, giving {0, 0, 0, 0x81}. For n = 2,
    // the result is {0, 0, 0, 0x82}.
    m[2] = static_cast<std::uint8_t>(((bits >> 16) & 0x7F) | ((bits >> 24) & 0x80));
    m[3] = static_cast<std::uint8_t>(exponent + 2);
    return m;
}

std::array<std::uint8_t, 5> NdxRecord(std::uint32_t block, std::uint8_t conference) {
    const auto f = MsbinFloat(block);
    return {f[0], f[1], f[2], f[3], conference};
}

std::string ControlDat(const QwkControl& c) {
    std::string out;
    auto line = [&out](std::string_view s) {
        out += Printable(s);
        out += "\r\n";
    };
    line(c.BoardName);
    line(c.Place);
    line(c.Phone);
    line(c.Sysop);
    line("00000," + c.BbsId);
    line(c.DateTime);
    std::string caller(c.Caller);
    std::ranges::transform(caller, caller.begin(), Upper);
    line(caller);
    line("");
    line("0");
    line(std::to_string(c.Messages));
    // The line holds the area count less one, so an empty area list writes "-1".
    line(std::to_string(static_cast<int>(c.Areas.size()) - 1));
    for (const QwkArea& a : c.Areas) {
        line(std::to_string(a.Number));
        line(a.Name);
    }
    line(c.Welcome);
    line(c.News);
    line(c.Goodbye);
    return out;
}

std::string CleanRepText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The reader's line end and a LF both end a line. A CR takes a LF directly after it into
        // the same line end.
        if (text[i] == QwkLineEnd || c == '\n') {
            out += '\r';
        } else if (c == '\r') {
            out += '\r';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\t') {
            out += ' ';
        } else if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
        }
        if (!out.empty() && out.back() == '\r') {
            // blanks before a line end are padding, not text
            out.pop_back();
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += '\r';
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\r')) out.pop_back();
    if (!out.empty()) out += '\r';
    return out;
}

std::string CleanRepField(std::string_view field) {
    std::string out;
    for (char c : field)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    return std::string(Trim(out));
}

RepPacket ReadRepPacket(std::span<const std::uint8_t> data, std::string_view bbsId) {
    RepPacket p;
    // Anything but a whole number of blocks, at least one, is TooShort.
    if (data.size() < QwkBlockSize || data.size() % QwkBlockSize != 0) {
        p.Fault = RepFault::TooShort;
        return p;
    }
    // The first eight bytes, trimmed and raised, must equal bbsId exactly, so bbsId is expected in
    // upper case.
    std::string first(Trim(Cut(data, 0, 8)));
    std::ranges::transform(first, first.begin(), Upper);
    if (first != bbsId) {
        p.Fault = RepFault::OtherBoard;
        return p;
    }
    const std::size_t total = data.size() / QwkBlockSize;
    std::size_t at = 1;
    while (at < total) {
        const auto block = data.subspan(at * QwkBlockSize, QwkBlockSize);
        // Blank padding after the last message ends the packet.
        if (std::ranges::all_of(block, [](std::uint8_t b) { return b == ' ' || b == 0; })) break;
        std::int64_t blocks = 0;
        if (!FieldNumber(Cut(block, 116, 6), blocks) || blocks < 1 ||
            static_cast<std::uint64_t>(blocks) > total - at) {
            p.Fault = RepFault::BadBlockCount;
            return p;
        }
        RepMessage m;
        const char status = static_cast<char>(block[0]);
        m.Private = status == '*' || status == '+' || status == '~' || status == '`' || status == '%' ||
                    status == '^' || status == '!' || status == '#';
        std::int64_t area = 0;
        // A bad area number does not stop the reading: the message is kept with its own fault. An
        // unreadable reply number simply stays 0.
        if (FieldNumber(Cut(block, 1, 7), area)) m.Area = static_cast<std::int32_t>(area);
        else m.Fault = RepFault::BadArea;
        std::int64_t reply = 0;
        if (FieldNumber(Cut(block, 108, 8), reply)) m.ReplyTo = static_cast<std::int32_t>(reply);
        m.To = CleanRepField(Cut(block, 21, 25));
        m.From = CleanRepField(Cut(block, 46, 25));
        m.Subject = CleanRepField(Cut(block, 71, 25));
        // The text is the count less one blocks after the header, so a count of 1 gives empty
        // text.
        const auto text = data.subspan((at + 1) * QwkBlockSize, static_cast<std::size_t>(blocks - 1) * QwkBlockSize);
        m.Text = CleanRepText(Cut(text, 0, text.size()));
        p.Messages.push_back(std::move(m));
        at += static_cast<std::size_t>(blocks);
    }
    return p;
}

bool ReadZipDirectory(std::span<const std::uint8_t> zip, std::vector<ZipEntry>& entries) {
    entries.clear();
    constexpr std::size_t EndSize = 22;
    if (zip.size() < EndSize) return false;
    // The end record is the last thing in the archive but for its comment.
    std::size_t end = zip.size() - EndSize;
    const std::size_t lowest = zip.size() > EndSize + 65535 ? zip.size() - EndSize - 65535 : 0;
    for (;; --end) {
        // The first match of the signature found scanning backwards is taken as the end record.
        if (Le32(zip, end) == 0x06054b50) break;
        if (end == lowest) return false;
    }
    const std::uint16_t count = Le16(zip, end + 10);
    const std::uint32_t dirSize = Le32(zip, end + 12);
    const std::uint32_t dirAt = Le32(zip, end + 16);
    // The bounds are checked by subtraction, so the sum of offset and size is never formed.
    if (dirAt > end || dirSize > end - dirAt) return false;
    const auto dir = zip.subspan(dirAt, dirSize);
    std::size_t pos = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (dir.size() - pos < 46 || Le32(dir, pos) != 0x02014b50) return false;
        // The byte after the version holds the system the entry was made on. A value of 3 together
        // with the type bits 0120000 in the attribute's upper half marks a link.
        const std::uint8_t host = dir[pos + 5];
        const std::uint32_t size = Le32(dir, pos + 24);
        const std::size_t nameLen = Le16(dir, pos + 28);
        const std::size_t extra = Le16(dir, pos + 30) + static_cast<std::size_t>(Le16(dir, pos + 32));
        const std::uint32_t attr = Le32(dir, pos + 38);
        if (dir.size() - pos - 46 < nameLen + extra) return false;
        ZipEntry e;
        e.Name.assign(Cut(dir, pos + 46, nameLen));
        // A size too large for the plain field is taken as the largest there is.
        e.Size = size == 0xFFFFFFFFu ? UINT64_MAX : size;
        e.Link = host == 3 && ((attr >> 16) & 0170000) == 0120000;
        entries.push_back(std::move(e));
        pos += 46 + nameLen + extra;
    }
    return true;
}

}  // namespace node
