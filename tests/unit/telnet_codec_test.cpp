#include <gtest/gtest.h>

#include <string>

#include "platform/telnet.h"

namespace {

using plat::TelnetCodec;
using Fold = TelnetCodec::CrFold;

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string Cmd(std::uint8_t verb, std::uint8_t opt) {
    return std::string{'\xFF', static_cast<char>(verb), static_cast<char>(opt)};
}

struct Decoded {
    std::string data, answers;
};

Decoded Feed(TelnetCodec& c, const std::string& in, Fold fold = Fold::Line) {
    Decoded d;
    c.Decode(Bytes(in), d.data, d.answers, fold);
    return d;
}

TEST(TelnetCodec, ServerOpensWithEchoSgaAndBinaryBothWays) {
    TelnetCodec c(TelnetCodec::Role::Server);
    EXPECT_EQ(c.Opening(), Cmd(251, 1) + Cmd(251, 3) + Cmd(251, 0) + Cmd(253, 0));
    // The client agrees: no answers to acknowledgements, and binary is on both ways.
    Decoded d = Feed(c, Cmd(253, 1) + Cmd(253, 3) + Cmd(253, 0) + Cmd(251, 0));
    EXPECT_EQ(d.answers, "");
    EXPECT_TRUE(c.WeEcho());
    EXPECT_TRUE(c.WeSendBinary());
    EXPECT_TRUE(c.PeerSendsBinary());
    EXPECT_EQ(c.Opening(), "");  // nothing asked twice
}

TEST(TelnetCodec, AnswersClientRequestsWithoutLoops) {
    struct Case {
        std::string in, answers;
    } cases[] = {
        {Cmd(251, 24), Cmd(254, 24)},                  // WILL TTYPE -> DONT
        {Cmd(251, 31) + Cmd(251, 31), Cmd(254, 31) + Cmd(254, 31)},  // refused each time asked
        {Cmd(253, 3), Cmd(251, 3)},                    // DO SGA -> WILL
        {Cmd(253, 3) + Cmd(253, 3), Cmd(251, 3)},      // asked again: already on, silence
        {Cmd(253, 39), Cmd(252, 39)},                  // DO NEW-ENVIRON -> WONT
        {Cmd(252, 0), ""},                             // WONT of something off: silence
        {Cmd(251, 1), Cmd(254, 1)},                    // the server does not let the client echo
        {Cmd(253, 1) + Cmd(254, 1), Cmd(251, 1) + Cmd(252, 1)},
    };
    for (const auto& k : cases) {
        TelnetCodec c(TelnetCodec::Role::Server);
        EXPECT_EQ(Feed(c, k.in).answers, k.answers);
    }
}

TEST(TelnetCodec, ClientRoleAcceptsTheServersEcho) {
    TelnetCodec c(TelnetCodec::Role::Client);
    EXPECT_EQ(c.Opening(), "");
    EXPECT_EQ(Feed(c, Cmd(251, 1) + Cmd(251, 3) + Cmd(251, 0) + Cmd(253, 0)).answers,
              Cmd(253, 1) + Cmd(253, 3) + Cmd(253, 0) + Cmd(251, 0));
    EXPECT_EQ(Feed(c, Cmd(253, 1)).answers, Cmd(252, 1));  // and does not echo itself
}

TEST(TelnetCodec, DataCommandsAndCarriageReturns) {
    struct Case {
        Fold fold;
        std::string in, data;
    } cases[] = {
        {Fold::Line, "a\xFF\xFF" "b", "a\xFF" "b"},
        {Fold::Line, std::string("x\r\0y", 4), "x\ry"},
        {Fold::Line, "x\r\ny", "x\ry"},
        {Fold::Line, "x\r\ry", "x\r\ry"},
        {Fold::Rfc, std::string("x\r\0y", 4), "x\ry"},
        {Fold::Rfc, "x\r\ny", "x\r\ny"},
        {Fold::Raw, std::string("x\r\0\r\n", 5), std::string("x\r\0\r\n", 5)},
        {Fold::Line, "a\xFF\xF1" "b\xFF\xF9" "c", "abc"},                      // NOP, GA
        {Fold::Line, "a\xFF\xFA\x18\x01" "ANSI\xFF\xF0" "b", "ab"},           // a sub-negotiation
        {Fold::Line, "a\xFF\xFA\x1F\xFF\xFF\x01\xFF\xF0" "b", "ab"},          // 0xFF inside it
        {Fold::Line, std::string("x\r") + "\xFF\xF1" + "\ny", "x\ry"},       // a command between CR and LF
    };
    for (const auto& k : cases) {
        TelnetCodec c(TelnetCodec::Role::Server);
        EXPECT_EQ(Feed(c, k.in, k.fold).data, k.data) << k.in;
    }
}

TEST(TelnetCodec, RfcFoldLeavesBinaryDataAlone) {
    TelnetCodec c(TelnetCodec::Role::Server);
    c.Opening();
    Feed(c, Cmd(251, 0));  // the client sends binary
    std::string in("\r\0\r\n", 4);
    EXPECT_EQ(Feed(c, in, Fold::Rfc).data, in);
    // The switch to binary counts from where it stands in what arrived.
    TelnetCodec d(TelnetCodec::Role::Server);
    EXPECT_EQ(Feed(d, in + Cmd(251, 0) + in, Fold::Rfc).data, "\r\r\n" + in);
}

TEST(TelnetCodec, CommandsSplitAcrossReadsAreFinished) {
    std::string in = "ab\xFF\xFF" "c" + Cmd(251, 24) + "\xFF\xFA\x18zz\xFF\xF0" "d\r\n" "e";
    TelnetCodec whole(TelnetCodec::Role::Server);
    Decoded all = Feed(whole, in);
    EXPECT_EQ(all.data, "ab\xFF" "cd\re");
    for (std::size_t cut = 1; cut < in.size(); ++cut) {
        TelnetCodec c(TelnetCodec::Role::Server);
        Decoded a = Feed(c, in.substr(0, cut));
        Decoded b = Feed(c, in.substr(cut));
        EXPECT_EQ(a.data + b.data, all.data) << "cut at " << cut;
        EXPECT_EQ(a.answers + b.answers, all.answers) << "cut at " << cut;
    }
}

TEST(TelnetCodec, SubNegotiationOfAnyLengthIsSkippedAndAnEndlessOneNeverBecomesText) {
    TelnetCodec c(TelnetCodec::Role::Server);
    // 3000 bytes of a terminal-type answer, in pieces, then what the caller types.
    std::string data;
    Feed(c, "\xFF\xFA\x18" + std::string(1000, 'a'));
    data += Feed(c, std::string(2000, 'a')).data;
    data += Feed(c, "\xFF\xF0" "Clean Name\r").data;
    EXPECT_EQ(data, "Clean Name\r");
    // IAC SB never ended: whatever follows is part of it.
    TelnetCodec d(TelnetCodec::Role::Server);
    EXPECT_EQ(Feed(d, "\xFF\xFA\x18" + std::string(50000, 'q') + "hello\r").data, "");
}

TEST(TelnetCodec, LoneLineFeedIsEnterOnTheNodesLine) {
    struct Case {
        Fold fold;
        std::string in, data;
    } cases[] = {
        {Fold::Line, "name\n", "name\r"},
        {Fold::Line, "a\n\nb\n", "a\r\rb\r"},
        {Fold::Line, "a\r\nb\n", "a\rb\r"},                 // CR LF stays one Enter
        {Fold::Line, "a\r\xFF\xF1\nb", "a\rb"},           // a command between CR and LF
        {Fold::Line, std::string("a\r\0\n", 4), "a\r\r"},   // CR NUL, then a lone LF
        {Fold::Rfc, "a\nb", "a\nb"},                         // programs get the LF
        {Fold::Raw, "a\nb", "a\nb"},
    };
    for (const auto& k : cases) {
        TelnetCodec c(TelnetCodec::Role::Server);
        EXPECT_EQ(Feed(c, k.in, k.fold).data, k.data) << k.in;
        // The same, a byte at a time.
        TelnetCodec b(TelnetCodec::Role::Server);
        std::string bytewise;
        for (char ch : k.in) bytewise += Feed(b, std::string(1, ch), k.fold).data;
        EXPECT_EQ(bytewise, k.data) << k.in;
    }
}

TEST(TelnetCodec, EncodeDoublesEvery0xFF) {
    std::string out;
    TelnetCodec::Encode(Bytes(std::string("\xFF" "a\xFF\xFF" "b\r\n\0", 8)), out);
    EXPECT_EQ(out, std::string("\xFF\xFF" "a\xFF\xFF\xFF\xFF" "b\r\n\0", 11));
    // Decoding what was encoded gives the bytes back, whatever they are.
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    std::string enc;
    TelnetCodec::Encode(Bytes(all), enc);
    TelnetCodec c(TelnetCodec::Role::Server);
    EXPECT_EQ(Feed(c, enc, Fold::Raw).data, all);
}

}  // namespace
