// The offline-mail packet formats: message blocks, NDX numbers, CONTROL.DAT, and the
// REP reader on good and hostile packets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "node/offline/qwk_format.h"

namespace {

// Views the string's bytes as unsigned without copying, so the string must outlive the span; every
// call here passes a string that lives for the whole statement or test.
std::span<const std::uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Pads with spaces to one whole block; resize also cuts a longer string, so the result is always
// exactly QwkBlockSize bytes, as a packet's first block must be.
std::string Block(std::string s) {
    s.resize(node::QwkBlockSize, ' ');
    return s;
}

// A REP message as a reader writes it: area number in the number field.
std::string RepMessage(std::string area, std::string text, std::string blocks = "", char status = ' ',
                       std::string from = "JOE CALLER", std::string reply = "") {
    // The text is padded with spaces to whole 128-byte blocks; e.g. 200 bytes gives (200+127)/128
    // = 2 blocks, so the default count is "3", one more for the header block.
    std::string body = text;
    const std::size_t textBlocks = (body.size() + 127) / 128;
    body.resize(textBlocks * 128, ' ');
    if (blocks.empty()) blocks = std::to_string(textBlocks + 1);
    auto pad = [](std::string s, std::size_t w) { s.resize(w, ' '); return s; };
    // Field widths add to one 128-byte header: 1+7+8+5+25+25+25+12+8+6+1+4+1. The four zero bytes
    // are built with an explicit length because a plain literal would stop at its first NUL.
    std::string h = std::string(1, status) + pad(area, 7) + "12-13-26" + "21:30" + pad("ALL", 25) + pad(from, 25) +
                    pad("Re: hello", 25) + pad("", 12) + pad(reply, 8) + pad(blocks, 6) + "\xE1" +
                    std::string("\0\0\0\0", 4) + " ";
    return h + body;
}

// Checks the header at fixed offsets: number at 1, date and time at 8, subject cut to 25 at 71,
// reply at 108, block count at 116, the conference as a raw byte at 123.
TEST(QwkFormat, MessageBlocksCarryHeaderFieldsAndLineEnds) {
    node::QwkMessage m;
    m.Number = 42;
    m.Date = "12-13-26";
    m.Time = "21:05";
    m.To = "ALL";
    m.From = "Sysop";
    m.Subject = "A subject longer than twenty-five characters";
    m.ReplyTo = 7;
    m.Conference = 3;
    m.Logical = 1;
    m.Text = "First\rSecond\r\nThird";
    std::string out;
    ASSERT_EQ(node::AppendQwkMessage(out, m), 2u);
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(out[0], ' ');
    EXPECT_EQ(out.substr(1, 7), "42     ");
    EXPECT_EQ(out.substr(8, 13), "12-13-2621:05");
    EXPECT_EQ(out.substr(71, 25), "A subject longer than twe");
    EXPECT_EQ(out.substr(108, 8), "7       ");
    EXPECT_EQ(out.substr(116, 6), "2     ");
    EXPECT_EQ(static_cast<unsigned char>(out[122]), 0xE1);
    EXPECT_EQ(out[123], 3);
    // Both "\r" and "\r\n" become one 0xE3 each, and the last line gets one too: 20 bytes, then
    // space padding.
    EXPECT_EQ(out.substr(128, 20), "First\xE3Second\xE3Third\xE3 ");

    // A text of exactly one block and its line end takes a second one.
    m.Text = std::string(127, 'x');
    m.Private = true;
    std::string two;
    EXPECT_EQ(node::AppendQwkMessage(two, m), 2u);
    m.Text = std::string(128, 'x');
    std::string three;
    EXPECT_EQ(node::AppendQwkMessage(three, m), 3u);
    EXPECT_EQ(three[0], '*');
}

TEST(QwkFormat, NdxNumbersAreMicrosoftBinaryFloats) {
    struct Case { std::uint32_t n; std::array<std::uint8_t, 4> bytes; };
    // 1.0 is 00 00 00 81, 2.0 is 00 00 00 82, 3.0 is 00 00 40 82, 10.0 00 00 20 84.
    const Case cases[] = {{0, {0, 0, 0, 0}}, {1, {0, 0, 0, 0x81}}, {2, {0, 0, 0, 0x82}},
                          {3, {0, 0, 0x40, 0x82}}, {10, {0, 0, 0x20, 0x84}}, {129, {0, 0, 0x01, 0x88}}};
    // The number is streamed after a failure so the failing case is named.
    for (const Case& c : cases) EXPECT_EQ(node::MsbinFloat(c.n), c.bytes) << c.n;
    // In the record the fourth byte is the float's exponent for 2 and the fifth holds the second
    // argument.
    const auto r = node::NdxRecord(2, 5);
    EXPECT_EQ(r[3], 0x82);
    EXPECT_EQ(r[4], 5);
}

TEST(QwkFormat, ControlDatListsTheAreasAfterTheBoard) {
    node::QwkControl c;
    c.BoardName = "Tarn Hub";
    c.Sysop = "Sys Op";
    c.BbsId = "TARNHUB";
    c.DateTime = "12-13-2026,21:05:00";
    c.Caller = "Joe Caller";
    c.Messages = 12;
    c.Areas = {{0, "Main"}, {4, "Talk\x1b[2J"}};
    c.Welcome = "WELCOME";
    // The caller's name comes out in capitals, and the area count line reads "1" for two areas.
    // The escape byte in an area name becomes a space, while the rest of its sequence stays.
    const std::string d = node::ControlDat(c);
    EXPECT_EQ(d, "Tarn Hub\r\n\r\n\r\nSys Op\r\n00000,TARNHUB\r\n12-13-2026,21:05:00\r\nJOE CALLER\r\n\r\n0\r\n12\r\n"
                 "1\r\n0\r\nMain\r\n4\r\nTalk [2J\r\nWELCOME\r\n\r\n\r\n");
}

TEST(QwkFormat, BbsIdFromTheBoardName) {
    // Only letters are kept, in capitals, cut to 8: "TarnHubBBSofthe..." gives "TARNHUBB". A name
    // with no letters gives "TARN".
    EXPECT_EQ(node::BbsIdFromName("Tarn-Hub BBS of the North"), "TARNHUBB");
    EXPECT_EQ(node::BbsIdFromName("---"), "TARN");
    EXPECT_TRUE(node::ValidBbsId("TARN2"));
    // Refused: empty, lower case, nine letters, a space, punctuation. Digits pass.
    for (const char* bad : {"", "tarn", "TOOLONGID", "TA RN", "../X"}) EXPECT_FALSE(node::ValidBbsId(bad)) << bad;
}

TEST(RepPacket, ReadsMessagesWithTheirFields) {
    // The first block names the board, and a trailing all-space block adds no message. '+' reads
    // as private. Each 0xE3 ends a line, spaces at a line's end are cut, and trailing empty lines
    // are dropped.
    const std::string p = Block("TARN") + RepMessage("3", "Hi there\xE3second line   \xE3\xE3", "", '+', "JOE", "17") +
                          RepMessage("12", std::string(200, 'y')) + Block("");
    const node::RepPacket r = node::ReadRepPacket(Span(p), "TARN");
    ASSERT_EQ(r.Fault, node::RepFault::None);
    ASSERT_EQ(r.Messages.size(), 2u);
    EXPECT_TRUE(r.Messages[0].Private);
    EXPECT_EQ(r.Messages[0].Area, 3);
    EXPECT_EQ(r.Messages[0].ReplyTo, 17);
    EXPECT_EQ(r.Messages[0].From, "JOE");
    EXPECT_EQ(r.Messages[0].Subject, "Re: hello");
    EXPECT_EQ(r.Messages[0].Text, "Hi there\rsecond line\r");
    EXPECT_FALSE(r.Messages[1].Private);
    EXPECT_EQ(r.Messages[1].Area, 12);
    // The padding after the 200 bytes is trimmed, and the text gets one line end.
    EXPECT_EQ(r.Messages[1].Text, std::string(200, 'y') + "\r");
}

TEST(RepPacket, HostilePacketsAreRefusedWithTheirFault) {
    struct Case { const char* what; std::string packet; node::RepFault fault; std::size_t kept; };
    // A length that is not whole blocks is too short; a count must cover the header itself (so 0
    // fails) and stay inside the packet. Messages read before a bad count are kept.
    const Case cases[] = {
        {"empty", "", node::RepFault::TooShort, 0},
        {"partial block", Block("TARN") + "abc", node::RepFault::TooShort, 0},
        {"other board", Block("OTHER") + RepMessage("1", "x"), node::RepFault::OtherBoard, 0},
        {"count past the end", Block("TARN") + RepMessage("1", "x", "9"), node::RepFault::BadBlockCount, 0},
        {"huge count", Block("TARN") + RepMessage("1", "x", "999999"), node::RepFault::BadBlockCount, 0},
        {"count not a number", Block("TARN") + RepMessage("1", "x", "-1"), node::RepFault::BadBlockCount, 0},
        {"zero count", Block("TARN") + RepMessage("1", "x", "0"), node::RepFault::BadBlockCount, 0},
        {"good then bad", Block("TARN") + RepMessage("1", "x") + RepMessage("1", "x", "5"),
         node::RepFault::BadBlockCount, 1},
    };
    for (const Case& c : cases) {
        const node::RepPacket r = node::ReadRepPacket(Span(c.packet), "TARN");
        EXPECT_EQ(r.Fault, c.fault) << c.what;
        EXPECT_EQ(r.Messages.size(), c.kept) << c.what;
    }
    // A bad area number refuses that message alone.
    const std::string p = Block("TARN") + RepMessage("../1", "x") + RepMessage("2", "y");
    const node::RepPacket r = node::ReadRepPacket(Span(p), "TARN");
    ASSERT_EQ(r.Messages.size(), 2u);
    EXPECT_EQ(r.Messages[0].Fault, node::RepFault::BadArea);
    EXPECT_EQ(r.Messages[1].Fault, node::RepFault::None);
}

TEST(RepPacket, TextKeepsWhatWasTypedWithoutControlCodes) {
    struct Case { std::string in, out; };
    // Escape and bell bytes are dropped but the text after them stays; CR, LF and CRLF each end a
    // line; tab becomes a space; DEL is dropped; trailing blank lines go; high bytes other than
    // 0xE3 stay, and a last line without an end gets one.
    const Case cases[] = {
        {"plain\xE3", "plain\r"},
        {"\x1b[2J\x1b[31mred\x07\xE3", "[2J[31mred\r"},
        {"a\r\nb\nc\xE3\xE3   \xE3", "a\rb\rc\r"},
        {"tab\there\x7f\xE3", "tab here\r"},
        {"\xE3\xE3", ""},
        {"high \x82\xE9 bytes", "high \x82\xE9 bytes\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(node::CleanRepText(c.in), c.out) << c.in;
    // Fields are trimmed at both ends as well as cleaned.
    EXPECT_EQ(node::CleanRepField("  Joe\x1b[0m  "), "Joe[0m");
}

// A small ZIP made by hand: one stored entry per name, with the host and mode given.
std::string Zip(const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>& entries) {
    // ZIP fields are little-endian; le32 writes the low half first.
    auto le16 = [](std::string& s, std::uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); };
    auto le32 = [&](std::string& s, std::uint32_t v) { le16(s, v & 0xFFFF); le16(s, v >> 16); };
    // local stays empty: only the central directory and end record are written, so the directory's
    // offset is 0.
    std::string local, dir;
    for (const auto& [name, size, mode] : entries) {
        dir += "PK\x01\x02";
        // The high byte 3 marks a Unix host, which makes the mode in the external attributes
        // count.
        le16(dir, 0x031E);  // made on Unix
        le16(dir, 20);
        // Flags, method, time and date, all zero.
        le16(dir, 0); le16(dir, 0); le16(dir, 0); le16(dir, 0);
        // CRC and compressed size zero, then the uncompressed size the reader reports.
        le32(dir, 0); le32(dir, 0); le32(dir, size);
        // Name length, then no extra field and no comment.
        le16(dir, static_cast<std::uint16_t>(name.size())); le16(dir, 0); le16(dir, 0);
        // Start disk and internal attributes.
        le16(dir, 0); le16(dir, 0);
        // The Unix mode goes in the top 16 bits; 0120777 is a symbolic link's mode, which the
        // reader reports as Link.
        le32(dir, mode << 16);
        // The local header offset, 0.
        le32(dir, 0);
        dir += name;
    }
    std::string z = local + dir;
    z += "PK\x05\x06";
    // Disk numbers, then the entry count for this disk and in total.
    le16(z, 0); le16(z, 0);
    le16(z, static_cast<std::uint16_t>(entries.size())); le16(z, static_cast<std::uint16_t>(entries.size()));
    // Directory size, then its offset, which equals the size of the local part.
    le32(z, static_cast<std::uint32_t>(dir.size())); le32(z, static_cast<std::uint32_t>(local.size()));
    le16(z, 0);
    return z;
}

TEST(RepArchive, CentralDirectoryShowsNamesSizesAndLinks) {
    std::vector<node::ZipEntry> e;
    // Names come back as stored, "../x" included; the all-ones 32-bit size is expected widened to
    // UINT64_MAX, not read as 4294967295.
    ASSERT_TRUE(node::ReadZipDirectory(Span(Zip({{"TARN.MSG", 384, 0100644}, {"evil", 0, 0120777},
                                                 {"../x", 5, 0100644}, {"big", 0xFFFFFFFF, 0100644}})), e));
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].Name, "TARN.MSG");
    EXPECT_EQ(e[0].Size, 384u);
    EXPECT_FALSE(e[0].Link);
    EXPECT_TRUE(e[1].Link);
    EXPECT_EQ(e[2].Name, "../x");
    EXPECT_EQ(e[3].Size, UINT64_MAX);
    std::string cut = Zip({{"TARN.MSG", 1, 0100644}});
    // Cutting five bytes from the first directory record breaks the directory, and a buffer with
    // no end record fails as well.
    cut.erase(10, 5);
    EXPECT_FALSE(node::ReadZipDirectory(Span(cut), e));
    EXPECT_FALSE(node::ReadZipDirectory(Span(std::string("not a zip at all, no end record here")), e));
}

}  // namespace
