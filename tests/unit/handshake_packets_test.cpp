// The packet parsers of the connect: board handshake packets and IEMSI client packets,
// good and bad checks, fields, and input that is short, oversized or binary.  The seed
// packets under fuzz/seeds were made by an independent script, so they pin the checks.
#include <gtest/gtest.h>

#include <string>

#include "node/netmail/handshake_packets.h"
#include "node/global/user_name.h"
#include "support/program_run.h"

namespace {

std::string Seed(const std::string& name) {
    return testsupport::ReadWholeFile(std::string(SOURCE_DIR) + "/fuzz/seeds/handshake_packets/" + name);
}

std::span<const std::uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(HandshakePacket, SeedPacketsParseWithTheirChecks) {
    node::BoardHandshake p;
    ASSERT_TRUE(node::ParseHandshakePacket(Span(Seed("net_good")), p));
    EXPECT_EQ(p.Kind, node::PacketKind::Net);
    EXPECT_EQ(p.Name, "Sysop Name");
    EXPECT_EQ(p.Password, "SECRET");
    EXPECT_EQ(p.PacketFile, "00010002.ZIP");
    EXPECT_EQ(p.Archiver, 'Z');
    EXPECT_EQ(p.Protocol, 'Z');
    EXPECT_EQ(p.Address, 2u | 1u << 8 | 7u << 16);
    EXPECT_EQ(p.Check, 0x8CAB);
    EXPECT_TRUE(p.CheckOk());

    ASSERT_TRUE(node::ParseHandshakePacket(Span(Seed("home_good")), p));
    EXPECT_EQ(p.Kind, node::PacketKind::Home);
    EXPECT_TRUE(p.CheckOk());

    ASSERT_TRUE(node::ParseHandshakePacket(Span(Seed("net_badcrc")), p));
    EXPECT_FALSE(p.CheckOk());

    // "Z&Z/Net" without its trailing blank is no known kind.
    ASSERT_TRUE(node::ParseHandshakePacket(Span(Seed("net_noblank")), p));
    EXPECT_EQ(p.Kind, node::PacketKind::Other);
}

TEST(HandshakePacket, BuiltPacketMatchesTheSeedByteForByte) {
    const node::HandshakePacket built =
        node::MakeHandshakePacket(node::NetPacketKind, "Sysop Name", "SECRET", "00010002.ZIP", 'Z', 'Z', 0x00070102);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&built), sizeof built), Seed("net_good"));
}

TEST(HandshakePacket, WrongSizesAndOverlongStringsStayInside) {
    node::BoardHandshake p;
    const std::string good = Seed("net_good");
    EXPECT_FALSE(node::ParseHandshakePacket(Span(good.substr(0, 127)), p));
    EXPECT_FALSE(node::ParseHandshakePacket(Span(good + "x"), p));
    EXPECT_FALSE(node::ParseHandshakePacket({}, p));
    // Length bytes of 255 in every string field: each is cut to its field.
    ASSERT_TRUE(node::ParseHandshakePacket(Span(Seed("board_overlong_strings")), p));
    EXPECT_EQ(p.Name.size(), 30u);
    EXPECT_EQ(p.Password.size(), 12u);
    EXPECT_EQ(p.PacketFile.size(), 12u);
}

TEST(IemsiPacket, SeedClientPacketGivesNamePasswordAndRequests) {
    node::IemsiClient c;
    ASSERT_TRUE(node::ParseIemsiClient(Span(Seed("iemsi_good")), c));
    EXPECT_TRUE(c.CheckOk);
    EXPECT_EQ(c.User, "John_Smith");  // "_" inside stays
    EXPECT_EQ(c.Password, "secret");
    EXPECT_EQ(c.Options, "NEWS,MAIL");

    ASSERT_TRUE(node::ParseIemsiClient(Span(Seed("iemsi_badcrc")), c));
    EXPECT_FALSE(c.CheckOk);
    EXPECT_EQ(c.User, "Jane Doe");
    EXPECT_EQ(c.Password, "pw");
}

TEST(IemsiPacket, CheckMatchesAnIndependentValue) {
    const std::string covered = "EMSI_ICI0003{a}";
    EXPECT_EQ(node::IemsiCheck(Span(covered)), 0x83ED16F6u);
}

TEST(IemsiPacket, FieldSplitting) {
    struct Case {
        const char* data;
        int field;
        const char* want;
    } cases[] = {
        {"{a}{b}{c}", 3, "c"},
        {"{na}me}{x}", 1, "na"},     // "}" inside a field cuts it there
        {"{na}me}{x}", 2, "x"},      // the rest up to the second "}" is dropped
        {"{a}between{b}", 2, "betweenb"},
        {"}{a}", 1, "a"},            // a "}" before any field stores nothing
        {"{unclosed", 1, ""},
    };
    for (const auto& c : cases) {
        const node::IemsiFields f = node::SplitIemsiFields(c.data);
        EXPECT_EQ(f.Field[static_cast<std::size_t>(c.field)], c.want) << c.data;
    }
    EXPECT_EQ(node::SplitIemsiFields("{me}").Field[0], "");
    // A 300-character field is cut to 255; fields past the slots are dropped.
    EXPECT_EQ(node::SplitIemsiFields("{" + std::string(300, 'x') + "}").Field[1].size(), 255u);
    std::string many;
    for (int i = 0; i < 40; ++i) many += "{" + std::to_string(i + 1) + "}";
    const node::IemsiFields f = node::SplitIemsiFields(many);
    EXPECT_EQ(f.Field[24], "24");
}

TEST(IemsiPacket, UserNameIsTrimmedNiceCasedCutAndSevenBit) {
    node::IemsiClient c;
    const std::string longName = "{__ " + std::string(40, 'a') + " __}{}{}{}{}{ _pw_ }";
    ASSERT_TRUE(node::ParseIemsiClient(Span(node::MakeIemsiClientPacket(longName)), c));
    EXPECT_EQ(c.User, "A" + std::string(29, 'a'));
    EXPECT_EQ(c.Password, "pw");
    ASSERT_TRUE(node::ParseIemsiClient(Span(node::MakeIemsiClientPacket("{\x86sa}")), c));
    EXPECT_EQ(c.User, "AAsa");  // the nice-cased national letter in plain letters
}

TEST(IemsiPacket, MalformedInputIsNoPacket) {
    node::IemsiClient c;
    const std::string good = Seed("iemsi_good");
    const std::string cases[] = {
        "",
        "**EMSI_ICI",                          // no length
        good.substr(0, good.size() - 2),       // check cut short
        Seed("iemsi_short"),                   // data shorter than its length
        Seed("iemsi_oversized"),               // length beyond the receive area
        "**EMSI_IRQ8E08\r",                    // another packet name
        std::string(2048, '\xFF'),
    };
    for (const auto& input : cases) EXPECT_FALSE(node::ParseIemsiClient(Span(input), c)) << input.size();
    // Bad hexadecimal digits in the length count as no data: the packet is read as empty.
    ASSERT_TRUE(node::ParseIemsiClient(Span(Seed("iemsi_badhex")), c));
    EXPECT_TRUE(c.User.empty());
    EXPECT_FALSE(c.CheckOk);
}

TEST(IemsiPacket, HexTextReading) {
    std::uint32_t v = 0;
    EXPECT_TRUE(node::ReadHexText("ff", v));
    EXPECT_EQ(v, 0xFFu);
    EXPECT_TRUE(node::ReadHexText("123456789", v));  // cut to its first eight digits
    EXPECT_EQ(v, 0x12345678u);
    EXPECT_FALSE(node::ReadHexText("12G4", v));
    EXPECT_FALSE(node::ReadHexText("-1", v));
}

TEST(IemsiPacket, ServerReplyHasLengthFieldsAndCheck) {
    const std::string reply = node::MakeIemsiServerReply({"Tarn", "Board", "Here", "Sysop", "0000abcd 1st May", "x", "", ""});
    const std::string data = "{Tarn}{Board}{Here}{Sysop}{0000abcd 1st May}{x}{}{}";
    ASSERT_EQ(reply.substr(0, 10), "**EMSI_ISI");
    EXPECT_EQ(reply.substr(10, 4), "0033");  // 51 bytes of data
    EXPECT_EQ(reply.substr(14, data.size()), data);
    EXPECT_EQ(reply.back(), '\r');
    std::uint32_t stated = 0;
    ASSERT_TRUE(node::ReadHexText(reply.substr(14 + data.size(), 8), stated));
    EXPECT_EQ(stated, node::IemsiCheck(Span(reply.substr(2, 12 + data.size()))));
    EXPECT_EQ(reply.substr(14 + data.size(), 8), [&] {
        std::string s = reply.substr(14 + data.size(), 8);
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }());
}

// A name sent in an IEMSI packet gets the checks of a typed name: blanks collapsed,
// control bytes and escape sequences refused (the caller is asked instead), and the
// password and requests carry no control bytes either.
TEST(IemsiPacket, NamesAndFieldsWithControlBytesAreNotTaken) {
    struct Case {
        std::string Data;
        const char* User;
        const char* Password;
        const char* Options;
    };
    const Case cases[] = {
        {"{  jane   doe }{}{}{}{}{pw}{}{}{}{}{NEWS}", "Jane Doe", "pw", "NEWS"},
        {"{Evil\x1B]0;owned\x07 Name}{}{}{}{}{pw}{}{}{}{}{NE\x1BWS}", "", "pw", "NEWS"},
        {"{Bell\x07Name}{}{}{}{}{p\rw}", "", "", ""},
    };
    for (const Case& c : cases) {
        node::IemsiClient got;
        ASSERT_TRUE(node::ParseIemsiClient(Span(node::MakeIemsiClientPacket(c.Data)), got));
        EXPECT_EQ(got.User, c.User) << c.Data;
        EXPECT_EQ(got.Password, c.Password) << c.Data;
        EXPECT_EQ(got.Options, c.Options) << c.Data;
    }
}

TEST(UserNames, TheStoredFormOfAName) {
    struct Case {
        std::string Given;
        bool Fit;
        std::string Stored;
    };
    const Case cases[] = {
        {"john smith", true, "John Smith"},
        {"  john    SMITH  ", true, "John Smith"},
        {"\x86se \x9Bstberg", true, "\x8Fse \x9Dstberg"},          // code page letters, nice-cased
        {"\xC3\xA5se \xC3\xB8stberg", true, "\x8Fse \x9Dstberg"},  // the same in UTF-8
        {"o'brien-smith", true, "O'brien-Smith"},
        {std::string(40, 'a'), true, "A" + std::string(29, 'a')},
        {std::string(29, 'a') + "  b", true, "A" + std::string(28, 'a')},  // cut to 30, then trimmed
        {"   ", false, ""},
        {"tab\tname", false, ""},
        {"esc\x1B[2Jname", false, ""},
        {"del\x7Fname", false, ""},
        {"box \xC4\xC4 name", false, ""},
        {"\xE2\x82\xAC euro", false, ""},  // UTF-8 for a character the code page lacks
    };
    for (const Case& c : cases) {
        std::string name = "old";
        EXPECT_EQ(node::NormalUserName(c.Given, name), c.Fit) << c.Given;
        EXPECT_EQ(name, c.Stored) << c.Given;
    }
}

}  // namespace
