// ZMain.Connect over a scripted caller's line on the fake clock: the connect line,
// the terminal test, the EMSI request, IEMSI client packets good and bad, board
// handshake packets, and garbage, short, oversized and binary input after the request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "node/call/connect.h"
#include "node/netmail/handshake_packets.h"
#include "node/control/node_state.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_source.h"
#include "node/terminal/line_charset.h"
#include "platform/clock.h"
#include "support/node_board.h"
#include "support/program_run.h"
#include "support/terminal_fixture.h"

namespace {

using testsupport::ReadWholeFile;

// The caller's side: each step waits for text the node has sent, then the caller
// "types" its bytes.
struct Step {
    std::string when;
    std::string send;
    bool hangUp = false;  // the caller's carrier goes with the bytes
};

struct CallerState {
    std::shared_ptr<testsupport::RecordingLineState> line;
    std::vector<Step> steps;
    std::size_t next = 0;
    std::size_t searchFrom = 0;
};

CallerState*& Caller() {
    static CallerState* c = nullptr;
    return c;
}

class CallerLine final : public plat::Line {
public:
    bool Open() override { return Caller()->line->open = true; }
    void Close() override { Caller()->line->open = false; }
    bool IsOpen() const override { return Caller()->line->open; }
    bool SetSpeed(std::uint32_t) override { return true; }
    void SetDtr(bool up) override { Caller()->line->dtr = up; }
    bool Carrier() override { return Caller()->line->carrier; }
    long Read(std::span<std::uint8_t> into) override {
        auto& in = Caller()->line->input;
        const std::size_t n = std::min(into.size(), in.size());
        std::memcpy(into.data(), in.data(), n);
        in.erase(0, n);
        return static_cast<long>(n);
    }
    long Write(std::span<const std::uint8_t> bytes) override {
        CallerState& c = *Caller();
        c.line->writes.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::string all = c.line->Output();
        while (c.next < c.steps.size()) {
            const std::size_t at = all.find(c.steps[c.next].when, c.searchFrom);
            if (at == std::string::npos) break;
            c.searchFrom = at + c.steps[c.next].when.size();
            c.line->input += c.steps[c.next].send;
            if (c.steps[c.next].hangUp) c.line->carrier = false;
            ++c.next;
        }
        return static_cast<long>(bytes.size());
    }
    bool WaitInput(std::uint32_t) override { return !Caller()->line->input.empty(); }
    int PollFd() const override { return -1; }
};

std::string Packet(const node::HandshakePacket& p) { return {reinterpret_cast<const char*>(&p), sizeof p}; }

std::string BadCheck(node::HandshakePacket p) {
    p.Check[0] ^= 0x55;
    return Packet(p);
}

const node::HandshakePacket HomePacket =
    node::MakeHandshakePacket(node::HomePacketKind, "Jane Doe", "PW", "HOME.ZIP", 'Z', 'Z', 0x00090102);

class ConnectTest : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        caller.line = cap.line;
        // Several calls in one test share the line's record: a step looks at what
        // this call sent.
        caller.searchFrom = cap.line->Output().size();
        Caller() = &caller;
        node::PortLineFactory = [](std::string_view, std::uint32_t) -> std::unique_ptr<plat::Line> {
            return std::make_unique<CallerLine>();
        };
        plat::SetFakeMs(1000);
        plat::LocalDateTime when;
        when.Year = 1994, when.Month = 5, when.Day = 1, when.Hour = 9, when.Minute = 5;
        plat::SetFakeLocalTime(when);
        node::MainCfg.BoardName = "Tarn Test Board";
        node::MainCfg.IdentifyWait = 0;
        node::NodeCfg.LoginType = 2;
        node::Link = {14400, 1};
        Connect();
    }
    void TearDown() override {
        TerminalTest::TearDown();
        plat::SetFakeMs(std::nullopt);
        plat::SetFakeLocalTime(std::nullopt);
        node::Link = {};
        std::memset(&node::Handshake, 0, sizeof node::Handshake);
        Caller() = nullptr;
    }
    // The caller answers the terminal test as an ANSI terminal, then sends bytes
    // when the EMSI request has gone out.
    void AfterRequest(const std::string& bytes) {
        caller.steps.push_back({"\x1B[6n", "\x1B[1;1R"});
        caller.steps.push_back({"**EMSI_IRQ8E08\r\n", bytes});
    }
    std::string NodeLog() const { return ReadWholeFile(node::SystemPaths.NodeLogFile.str()); }
    bool Logged(const std::string& line) const { return NodeLog().find(" " + line + "\r\n") != std::string::npos; }
    std::string Sent() const { return cap.line->Output(); }
    std::size_t Count(const std::string& text, const std::string& part) const {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    testsupport::NodeBoard board{3};
    CallerState caller;
};

TEST_F(ConnectTest, NothingSentReachesTheNormalLoginWithGreeting) {
    caller.steps.push_back({"\x1B[6n", "\x1B[24;80R"});
    ASSERT_TRUE(node::Connect());
    const std::string out = Sent();
    EXPECT_EQ(out.find("Connected to " + std::string(node::VersionId) + ", node #3; 14400+MNP.\r\n"), 0u) << out;
    EXPECT_TRUE(node::ComFlagSet(node::AnsiOn));
    EXPECT_NE(out.find("\r\n**EMSI_IRQ8E08\r\n\x1B[APlease wait a few seconds or press <Esc> to enter BBS ...\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(node::Center("Tarn Test Board", 78) + "\r\n" + node::Center("09:05 1st May 1994", 78) + "\r\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(node::Handshake.HandshakeUser.empty());
    EXPECT_FALSE(std::filesystem::exists(node::HandshakeDumpFile()));
}

// An Esc typed while the connect line and the terminal test run is not lost: the
// identification wait takes it at once.  The terminal's own answer is no Esc.
TEST_F(ConnectTest, AnEscTypedBeforeTheWaitEntersAtOnce) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool escTyped;
    } cases[] = {
        {"with the connect line", {{"Connected to ", "\x1B"}, {"\x1B[6n", "\x1B[24;80R"}}, true},
        {"just before the answer", {Step{"\x1B[6n", "\x1B\x1B[24;80R"}}, true},
        {"just after the answer", {Step{"\x1B[6n", "\x1B[24;80R\x1B"}}, true},
        {"the answer alone", {Step{"\x1B[6n", "\x1B[24;80R"}}, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        caller.steps.insert(caller.steps.end(), c.steps.begin(), c.steps.end());
        ASSERT_TRUE(node::Connect()) << c.what;
        EXPECT_TRUE(node::ComFlagSet(node::AnsiOn)) << c.what;
        EXPECT_NE(Sent().find("press <Esc> to enter BBS ...\r\n"), std::string::npos) << c.what;
        const std::uint32_t spent = plat::NowMs() - 1000;
        if (c.escTyped) EXPECT_LT(spent, 1000u) << c.what;
        else EXPECT_GE(spent, 15000u) << c.what;
    }
}

// After the ANSI test the node writes a two-byte UTF-8 character at the start of the
// line and asks where the cursor went: one column on is a UTF-8 terminal; two columns
// on, or no answer, one that takes bytes as characters.  The character is rubbed out.
TEST_F(ConnectTest, TheCharacterTestFindsUtf8Terminals) {
    const struct {
        const char* answer;
        node::LineCharset found;
    } cases[] = {
        {"\x1B[5;2R", node::LineCharset::Utf8},
        {"\x1B[5;3R", node::LineCharset::CodePage},
        {"", node::LineCharset::CodePage},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        caller.steps.push_back({"\x1B[6n", "\x1B[24;80R"});
        if (*c.answer) caller.steps.push_back({"\r\xC3\xA9\x1B[6n", c.answer});
        ASSERT_TRUE(node::Connect());
        EXPECT_EQ(node::DetectedCharset, c.found) << c.answer;
        EXPECT_EQ(node::CurrentCharset, c.found) << c.answer;
        EXPECT_NE(Sent().find("\x1B[6n\r\xC3\xA9\x1B[6n\r  \r"), std::string::npos) << c.answer;
    }
    // A terminal that did not answer the ANSI test is not asked again.
    TearDown();
    SetUp();
    const std::size_t before = Sent().size();
    ASSERT_TRUE(node::Connect());
    EXPECT_EQ(Sent().find("\xC3\xA9", before), std::string::npos);
    EXPECT_EQ(node::DetectedCharset, node::LineCharset::CodePage);
}

// On a UTF-8 line the board's characters go out as UTF-8 and the caller's UTF-8
// characters come in as the code page's bytes; what the code page lacks, and bytes
// that are no UTF-8, give no key.
TEST_F(ConnectTest, AUtf8LineCarriesTheCodePage) {
    node::CurrentCharset = node::LineCharset::Utf8;
    node::ComPut("\xC9\xCD\xBB Caf\x82");
    EXPECT_NE(Sent().find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 Caf\xC3\xA9"), std::string::npos);
    const struct {
        const char* typed;
        int key;  // -1: no key
    } cases[] = {
        {"\xC3\xA9", 0x82},
        {"\xE2\x96\x91", 0xB0},
        {"\xC3\xA5", 0x86},
        {"\xE2\x82\xAC", -1},  // the euro sign
        {"\xA9", -1},            // a continuation byte alone
        {"\xC3", -1},            // cut short
        {"\xC3x", -1},
        {"\xC1\x81", -1},       // "A" in too many bytes
        {"e", 'e'},
    };
    for (const auto& c : cases) {
        cap.line->input = c.typed;
        std::uint8_t key = 0;
        bool extended = false;
        const bool got = node::ComGetKey(key, extended);
        EXPECT_EQ(got ? key : -1, c.key) << testing::PrintToString(std::string(c.typed));
        cap.line->input.clear();
    }
}

// The identification wait is the board's setting (15 seconds on a board without it);
// a caller who types text waits it twice, for the rest of a packet that never comes.
TEST_F(ConnectTest, TheIdentificationWaitIsTheBoardsSetting) {
    const struct {
        std::uint8_t setting;
        const char* typed;
        std::uint32_t atLeast, below;
    } cases[] = {
        {0, "", 15000, 16000},
        {15, "", 15000, 16000},
        {3, "", 3000, 4000},
        {3, "hello\r", 6000, 7500},
        {1, "hello\r", 2000, 3500},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        node::MainCfg.IdentifyWait = c.setting;
        AfterRequest(c.typed);
        const std::uint32_t before = plat::NowMs();
        ASSERT_TRUE(node::Connect());
        const std::uint32_t spent = plat::NowMs() - before;
        EXPECT_GE(spent, c.atLeast) << +c.setting << " " << c.typed;
        EXPECT_LT(spent, c.below) << +c.setting << " " << c.typed;
        EXPECT_NE(Sent().find(node::Center("Tarn Test Board", 78)), std::string::npos);
    }
    node::MainCfg.IdentifyWait = 0;
}

TEST_F(ConnectTest, TerminalWithoutAnsiGetsTheEchoRubbedOutAndNoCursorUp) {
    caller.steps.push_back({"**EMSI_IRQ8E08\r\n", "\x1B"});  // Esc: straight to the login
    ASSERT_TRUE(node::Connect());
    EXPECT_FALSE(node::ComFlagSet(node::AnsiOn));
    EXPECT_NE(Sent().find("\x1B[6n\b\b\b\b    \b\b\b\b"), std::string::npos);
    EXPECT_EQ(Sent().find("\x1B[A"), std::string::npos);
}

TEST_F(ConnectTest, IemsiClientPacketGivesNameAndPasswordAndGetsTheServerReply) {
    AfterRequest(ReadWholeFile(std::string(SOURCE_DIR) + "/fuzz/seeds/handshake_packets/iemsi_good"));
    node::MainCfg.SysOpName = "Sam Sysop";
    node::MainCfg.Location = "Tarnby";
    ASSERT_TRUE(node::Connect());
    EXPECT_EQ(node::Handshake.HandshakeUser.str(), "John_Smith");
    EXPECT_EQ(node::Handshake.HandshakePassword.str(), "secret");
    EXPECT_EQ(node::Handshake.HandshakeOptions.str(), "NEWS,MAIL");
    EXPECT_TRUE(Logged("EMSI_ICI packet received ok!"));

    const std::string out = Sent();
    const std::size_t at = out.find("**EMSI_ISI");
    ASSERT_NE(at, std::string::npos) << out;
    const std::size_t end = out.find('\r', at);
    const std::string reply = out.substr(at, end + 1 - at);
    std::uint32_t length = 0, stated = 0;
    ASSERT_TRUE(node::ReadHexText(reply.substr(10, 4), length));
    ASSERT_EQ(reply.size(), 14 + length + 9);
    EXPECT_NE(reply.find("{Tarn Test Board}{Tarnby}{Sam Sysop}{"), std::string::npos) << reply;
    EXPECT_NE(reply.find(" 1st May 1994}{IEMSI Not 100% Fully Implemented yet}{}{}"), std::string::npos) << reply;
    ASSERT_TRUE(node::ReadHexText(reply.substr(14 + length, 8), stated));
    EXPECT_EQ(stated, node::IemsiCheck({reinterpret_cast<const std::uint8_t*>(reply.data()) + 2, 12 + length}));
}

TEST_F(ConnectTest, IemsiPacketWithBadCheckIsUsedWithoutTheOkLine) {
    AfterRequest(ReadWholeFile(std::string(SOURCE_DIR) + "/fuzz/seeds/handshake_packets/iemsi_badcrc"));
    ASSERT_TRUE(node::Connect());
    EXPECT_EQ(node::Handshake.HandshakeUser.str(), "Jane Doe");
    EXPECT_FALSE(Logged("EMSI_ICI packet received ok!"));
    EXPECT_NE(Sent().find("**EMSI_ISI"), std::string::npos);
}

TEST_F(ConnectTest, GarbageShortOversizedAndBinaryInputReachTheNormalLogin) {
    const std::string cases[] = {
        "hello, I am a person\r",                 // a human typing
        "**EMSI_ICI0040{abc}",                    // IEMSI cut short
        "**EMSI_ICIFFFF" + std::string(300, '{'), // IEMSI longer than the receive area
        std::string(5000, '\xFF'),                // binary noise, more than any packet
        std::string(127, '\0'),                   // one byte short of a board packet
    };
    for (const auto& input : cases) {
        TearDown();
        SetUp();
        AfterRequest(input);
        EXPECT_TRUE(node::Connect()) << input.size();
        EXPECT_TRUE(node::Handshake.HandshakeUser.empty()) << input.size();
        const std::string out = Sent();
        EXPECT_NE(out.find(node::Center("Tarn Test Board", 78)), std::string::npos) << input.size();
        EXPECT_EQ(out.find("Z&ZOK"), std::string::npos);
    }
}

TEST_F(ConnectTest, HomePacketIsAcceptedLoggedAndEndsTheCall) {
    AfterRequest(Packet(HomePacket));
    EXPECT_FALSE(node::Connect());
    EXPECT_NE(Sent().find("Z&ZOK"), std::string::npos);
    EXPECT_TRUE(Logged("Z&Z/Home online"));
    EXPECT_TRUE(Logged("User name  : Jane Doe"));
    EXPECT_TRUE(Logged("Packet file: HOME.ZIP Archive: Z Protocol: Z"));
    EXPECT_EQ(ReadWholeFile(node::HandshakeDumpFile()), Packet(HomePacket));
}

TEST_F(ConnectTest, BadChecksAreAnsweredWithErrorUntilTheFifthRetryEndsTheCall) {
    caller.steps.push_back({"\x1B[6n", "\x1B[1;1R"});
    caller.steps.push_back({"**EMSI_IRQ8E08\r\n", BadCheck(HomePacket)});
    for (int i = 0; i < 5; ++i) caller.steps.push_back({"Z&ZER", BadCheck(HomePacket) + "junk after the packet"});
    EXPECT_FALSE(node::Connect());
    EXPECT_EQ(Count(NodeLog(), "CRC error in handshake packet!"), 6u);
    EXPECT_EQ(Count(Sent(), "Z&ZER"), 5u);
    EXPECT_EQ(Sent().find("Z&ZOK"), std::string::npos);
}

TEST_F(ConnectTest, BadCheckThenGoodPacketIsAccepted) {
    caller.steps.push_back({"\x1B[6n", "\x1B[1;1R"});
    caller.steps.push_back({"**EMSI_IRQ8E08\r\n", BadCheck(HomePacket)});
    caller.steps.push_back({"Z&ZER", Packet(HomePacket)});
    EXPECT_FALSE(node::Connect());
    EXPECT_EQ(Count(NodeLog(), "CRC error in handshake packet!"), 1u);
    EXPECT_NE(Sent().find("Z&ZOK"), std::string::npos);
}

TEST_F(ConnectTest, UnknownKindIsABadPacketAndTheLoginFollows) {
    AfterRequest(Packet(node::MakeHandshakePacket(std::string_view("Z&Z/Net\0", 8), "Sysop", "PW", "P.ZIP", 'Z', 'Z', 1)));
    EXPECT_TRUE(node::Connect());
    EXPECT_TRUE(Logged("Bad handshake packet!"));
    EXPECT_EQ(ReadWholeFile(node::HandshakeDumpFile()).size(), 128u);  // faulty packets are kept too
}

TEST_F(ConnectTest, NetPacketFromAnUnknownBoardIsLoggedAndGetsNoAnswer) {
    AfterRequest(Packet(node::MakeHandshakePacket(node::NetPacketKind, "Nobody Here", "SECRET", "P.ZIP", 'Z', 'Z', 1)));
    EXPECT_FALSE(node::Connect());
    EXPECT_TRUE(Logged("Z&Z/Net online"));
    EXPECT_TRUE(Logged("Node SysOp : Nobody Here"));
    EXPECT_TRUE(Logged("User not found!"));
    EXPECT_EQ(NodeLog().find("SECRET"), std::string::npos);
    const std::string out = Sent();
    EXPECT_EQ(out.find("Z&ZOK"), std::string::npos);
    EXPECT_EQ(out.find("Z&ZER"), std::string::npos);
}

TEST_F(ConnectTest, CarrierLostWithThePacketEndsTheCall) {
    caller.steps.push_back({"**EMSI_IRQ8E08\r\n", Packet(HomePacket), true});
    EXPECT_FALSE(node::Connect());
    EXPECT_EQ(Sent().find("Z&ZOK"), std::string::npos);
}

TEST_F(ConnectTest, LocalAndDirectSessionsSkipTheHandshakes) {
    node::Link = {0, 0};
    ASSERT_TRUE(node::Connect());
    EXPECT_EQ(Sent().find("EMSI"), std::string::npos);
    EXPECT_NE(Sent().find(", node #3; local.\r\n"), std::string::npos);

    TearDown();
    SetUp();
    node::NodeCfg.LoginType = 0;
    node::Link = {19200, 0};
    ASSERT_TRUE(node::Connect());
    EXPECT_EQ(Sent().find("EMSI"), std::string::npos);
    EXPECT_NE(Sent().find(", node #3; 19200.\r\n"), std::string::npos);
}

}  // namespace

// The board's greeting script B!LOGIN runs after the greeting for a caller the
// handshake did not name, and for one whose handshake asked for the news; one named by
// the handshake without the news goes straight to the login.
class ConnectGreetingScript : public ConnectTest {
protected:
    void SetUp() override {
        ConnectTest::SetUp();
        std::filesystem::create_directories(board.File("SCRIPTS"));
        std::ofstream(board.File("SCRIPTS/B!LOGIN")) << "The greeting script ran.\r\n";
    }
    static std::string Iemsi(const std::string& options) {
        std::string p = ReadWholeFile(std::string(SOURCE_DIR) + "/fuzz/seeds/handshake_packets/iemsi_good");
        const std::size_t at = p.find("NEWS,MAIL");
        if (at != std::string::npos) p.replace(at, 9, options);
        return p;  // a changed packet fails its check and is used all the same
    }
};

TEST_F(ConnectGreetingScript, RunsForAnUnnamedCaller) {
    caller.steps.push_back({"\x1B[6n", "\x1B[24;80R"});
    ASSERT_TRUE(node::Connect());
    EXPECT_NE(Sent().find("09:05 1st May 1994\r\nThe greeting script ran.\r\n"), std::string::npos) << Sent();
}

TEST_F(ConnectGreetingScript, RunsForAHandshakeAskingForTheNews) {
    AfterRequest(Iemsi("news,MAIL"));
    ASSERT_TRUE(node::Connect());
    EXPECT_FALSE(node::Handshake.HandshakeUser.empty());
    EXPECT_NE(Sent().find("The greeting script ran."), std::string::npos) << Sent();
}

TEST_F(ConnectGreetingScript, IsSkippedForAHandshakeWithoutTheNews) {
    AfterRequest(Iemsi("MAIL,HOT!"));
    ASSERT_TRUE(node::Connect());
    EXPECT_FALSE(node::Handshake.HandshakeUser.empty());
    EXPECT_EQ(Sent().find("The greeting script ran."), std::string::npos) << Sent();
}
