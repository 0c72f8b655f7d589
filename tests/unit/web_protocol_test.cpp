// The web line's protocol pieces on their own: the WebSocket frame reader and the
// HTTP request reader, with the cases a browser, a broken client and a hostile page
// bring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web_request.h"
#include "platform/web_socket.h"
#include "support/web_caller.h"

namespace {

using plat::web::WsFrame;
using plat::web::WsOp;
using plat::web::WsReader;

using e2e::ClientFrame;

// Holds one ReadAll result: the frames taken before any fault, and the reader's close code in
// fault, left at 0 when the bytes read cleanly.
struct Read {
    std::vector<WsFrame> frames;
    std::uint16_t fault = 0;
};

// Feeds the bytes to a fresh WsReader in slices of piece bytes. The last slice may be shorter
// because substr stops at the end. After each slice it pulls every finished frame until the reader
// needs more. On the first Fault it records the code and returns at once, so nothing after a fault
// is read. For example, piece 7 on a 20-byte frame gives NeedMore twice, then the frame on the
// third slice.
Read ReadAll(const std::string& bytes, std::size_t piece = 1) {
    WsReader r;
    Read out;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::string part = bytes.substr(at, piece);
        r.Feed({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
        // One WsFrame is reused for each Next; push_back copies it, so the next call may overwrite
        // it.
        WsFrame f;
        for (WsReader::Result res; (res = r.Next(f)) != WsReader::Result::NeedMore;) {
            if (res == WsReader::Result::Fault) {
                out.fault = r.Fault();
                return out;
            }
            out.frames.push_back(f);
        }
    }
    return out;
}

// Each case is read in pieces of 1, 7 and all bytes at once, so the reader must give the same
// frames and fault however the socket splits them. 1002 and 1009 are the WebSocket close codes for
// a protocol error and a message too big.
TEST(WebSocketFrames, ReaderTakesWhatABrowserSendsAndFaultsOnTheRest) {
    // 70000 is above 65535, so this payload needs the 64-bit length form.
    const std::string big(70000, 'z');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<WsOp, std::string>> frames;
        std::uint16_t fault;
    } cases[] = {
        {"masked binary", ClientFrame(0x82, "hello"), {{WsOp::Binary, "hello"}}, 0},
        {"16-bit length", ClientFrame(0x82, std::string(300, 'x')), {{WsOp::Binary, std::string(300, 'x')}}, 0},
        {"64-bit length", ClientFrame(0x82, big), {{WsOp::Binary, big}}, 0},
        {"fragmented with a ping between",
         ClientFrame(0x01, "ab") + ClientFrame(0x89, "p") + ClientFrame(0x80, "cd"),
         {{WsOp::Text, "ab"}, {WsOp::Ping, "p"}, {WsOp::Continuation, "cd"}},
         0},
        {"close with reason", ClientFrame(0x88, std::string("\x03\xE8", 2) + "bye"), {{WsOp::Close, std::string("\x03\xE8", 2) + "bye"}}, 0},
        {"unmasked", ClientFrame(0x82, "hi", false), {}, 1002},
        {"reserved bit", ClientFrame(0xC2, "hi"), {}, 1002},
        {"unknown opcode", ClientFrame(0x83, "hi"), {}, 1002},
        {"fragmented ping", ClientFrame(0x09, "p"), {}, 1002},
        {"long ping", ClientFrame(0x89, std::string(126, 'p')), {}, 1002},
        {"continuation first", ClientFrame(0x80, "x"), {}, 1002},
        {"new message inside one", ClientFrame(0x02, "a") + ClientFrame(0x82, "b"), {{WsOp::Binary, "a"}}, 1002},
        {"oversize, told by its header alone", ClientFrame(0x82, std::string(plat::web::kWsMaxPayload + 1, 'o')).substr(0, 14), {}, 1009},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, c.bytes.size()}) {
            const Read got = ReadAll(c.bytes, piece);
            EXPECT_EQ(got.fault, c.fault) << c.what << " in pieces of " << piece;
            // ASSERT ends the test here when the counts differ, so the loop below never indexes
            // past got.frames.
            ASSERT_EQ(got.frames.size(), c.frames.size()) << c.what << " in pieces of " << piece;
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                EXPECT_EQ(got.frames[i].Op, c.frames[i].first) << c.what;
                EXPECT_EQ(got.frames[i].Payload, c.frames[i].second) << c.what;
            }
        }
    }
}

// The codec is fed one byte at a time. Text and binary payloads, including continuations, go to
// data: "ab", "cd" and "e" give "abcde". The ping is answered with a pong carrying "p", and the
// close with a close of code 1000. The "late" frame after the close must never be decoded.
TEST(WebSocketFrames, CodecCarriesTheCallersBytesAnswersPingsAndEndsWithTheClose) {
    const std::string in = ClientFrame(0x02, "ab") + ClientFrame(0x89, "p") + ClientFrame(0x80, "cd") +
                           ClientFrame(0x81, "e") + ClientFrame(0x88, std::string("\x03\xE8", 2)) + ClientFrame(0x82, "late");
    plat::web::WsCodec codec;
    std::string data, answers;
    bool open = true;
    for (char c : in) {
        // Decode returning false ends the call, so the loop must not feed another byte once open
        // is false.
        ASSERT_TRUE(open) << "nothing is read after the close";
        open = codec.Decode({reinterpret_cast<const std::uint8_t*>(&c), 1}, data, answers);
        if (!open) break;
    }
    EXPECT_FALSE(open);
    EXPECT_EQ(data, "abcde");
    std::string expected;
    plat::web::WsAppendFrame(expected, WsOp::Pong, "p");
    plat::web::WsAppendClose(expected, 1000);
    EXPECT_EQ(answers, expected);
    EXPECT_TRUE(codec.Over());
    // Closing stays empty because the close answer already went out in answers.
    EXPECT_EQ(codec.Closing(), "") << "one close a call";
    // A fault ends the call with its code; the board's bytes go out as binary frames.
    plat::web::WsCodec broken;
    answers.clear();
    // The second byte 0x01 has the mask bit clear, so this client frame is unmasked and is refused
    // with 1002.
    EXPECT_FALSE(broken.Decode({reinterpret_cast<const std::uint8_t*>("\x82\x01x"), 3}, data, answers));
    expected.clear();
    plat::web::WsAppendClose(expected, 1002);
    EXPECT_EQ(answers, expected);
    std::string out;
    const std::uint8_t bytes[] = {0x1B, '[', 'H', 0xFF};
    // Encode frames the board's bytes as one final binary frame (0x82), unmasked, length 4, with
    // 0xFF passed through unchanged.
    plat::web::WsCodec::Encode(bytes, out);
    EXPECT_EQ(out, std::string("\x82\x04\x1B[H\xFF", 6));
}

// Each payload starts with a big-endian close code, for example 0x03 0xE8 is 1000 and 0x0F 0xA0 is
// 4000. An empty payload is answered with 1000. A valid code is echoed back, and a bad code or a
// reason that is not UTF-8 gets the fault code instead.
TEST(WebSocketFrames, CloseIsAnsweredWithTheCallersCodeOrTheFault) {
    struct Case {
        std::string payload;
        std::uint16_t answer;
    } cases[] = {
        {"", 1000},
        {std::string("\x03\xE8", 2), 1000},
        {std::string("\x03\xE9", 2) + "going", 1001},
        {std::string("\x0F\xA0", 2), 4000},
        {"\x03", 1002},                           // one byte is no code
        {std::string("\x03\xED", 2), 1002},       // 1005 may not be sent
        {std::string("\x03\xEE", 2), 1002},       // nor 1006
        {std::string("\x00\x64", 2), 1002},       // 100
        {std::string("\x03\xE8\xC3\x28", 4), 1007},  // reason not UTF-8
        {std::string("\x03\xE8\xED\xA0\x80", 5), 1007},  // a surrogate
        {std::string("\x03\xE8\xC3\xA9", 4), 1000},  // e acute
    };
    // PrintToString shows the payload's raw bytes in the failure message.
    for (const Case& c : cases) EXPECT_EQ(plat::web::WsCloseAnswer(c.payload), c.answer) << testing::PrintToString(c.payload);
}

TEST(WebSocketFrames, ServerFramesAndHandshakeAnswer) {
    // The example of the protocol's own description.
    EXPECT_EQ(plat::web::WsAcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    // These lengths sit on the edges of the length forms: 125 is the last 7-bit length, 126 and
    // 65535 use the 16-bit form, and 65536 needs the 64-bit form.
    for (std::size_t n : {std::size_t{0}, std::size_t{125}, std::size_t{126}, std::size_t{65535}, std::size_t{65536}}) {
        std::string out;
        plat::web::WsAppendFrame(out, WsOp::Binary, std::string(n, 'q'));
        // For example, n = 126 gives a 2-byte header plus a 2-byte length, 4 in all, and 65536
        // gives 2 plus 8.
        const std::size_t header = n < 126 ? 2 : n <= 0xFFFF ? 4 : 10;
        ASSERT_EQ(out.size(), header + n) << n;
        EXPECT_EQ(static_cast<std::uint8_t>(out[0]), 0x82);
        EXPECT_EQ(static_cast<std::uint8_t>(out[1]) & 0x80, 0) << "a server never masks";
    }
}

TEST(WebRequests, HeadIsReadOrRefused) {
    using plat::web::WebHead;
    // A full browser upgrade request. Connection lists Upgrade among other tokens, and it carries
    // the Origin and the proxy header that are checked below.
    const std::string upgrade =
        "GET /ws HTTP/1.1\r\nHost: bbs.example:8080\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
        "Origin: http://bbs.example:8080\r\nX-Forwarded-For: 203.0.113.9\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        WebHead result;
    } cases[] = {
        {"upgrade", upgrade, WebHead::Done},
        {"plain get", "GET / HTTP/1.0\r\n\r\n", WebHead::Done},
        {"not all there", upgrade.substr(0, upgrade.size() - 2), WebHead::NeedMore},
        {"no version", "GET /\r\n\r\n", WebHead::Bad},
        {"TLS hello, told by its first byte", "\x16\x03\x01", WebHead::Bad},
        {"lower-case method", "get / HTTP/1.1\r\n\r\n", WebHead::Bad},
        {"HTTP/2 preface", "PRI * HTTP/2.0\r\n\r\n", WebHead::Bad},
        {"header without a name", "GET / HTTP/1.1\r\n: x\r\n\r\n", WebHead::Bad},
        {"folded header", "GET / HTTP/1.1\r\nHost: a\r\n b\r\n\r\n", WebHead::Bad},
        {"two hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", WebHead::Bad},
        {"control byte", std::string("GET / HTTP/1.1\r\nX: a\x01\r\n\r\n"), WebHead::Bad},
        {"too long", "GET / HTTP/1.1\r\nX: " + std::string(plat::web::kWebMaxRequest, 'a'), WebHead::TooBig},
        {"too many headers", [] {
             // A hundred short header lines, so the refusal comes from how many headers there are.
             std::string s = "GET / HTTP/1.1\r\n";
             for (int i = 0; i < 100; ++i) s += "X: y\r\n";
             return s + "\r\n";
         }(), WebHead::TooBig},
    };
    for (const Case& c : cases) {
        // A fresh request for each case, so no field is carried over from the case before.
        plat::web::WebRequest req;
        EXPECT_EQ(plat::web::ReadWebRequest(c.bytes, req), c.result) << c.what;
    }
    plat::web::WebRequest req;
    // Bytes after the blank line, here the start of a frame, must not spoil the head. HeadSize
    // counts only the head, so the rest can go to the frame reader.
    ASSERT_EQ(plat::web::ReadWebRequest(upgrade + "\x82\x80", req), WebHead::Done);
    EXPECT_TRUE(plat::web::IsWebSocketRequest(req));
    EXPECT_EQ(req.HeadSize, upgrade.size());
    EXPECT_EQ(req.Host, "bbs.example:8080");
    EXPECT_TRUE(plat::web::SameOrigin(req.Origin, req.Host));
    EXPECT_EQ(plat::web::ForwardedAddress(req.ForwardedFor), "203.0.113.9");
}

// WebFileFor gives a path inside the page folder, or an empty string for a refused target. "/"
// becomes index.html, a query is dropped and %2F is decoded. Any dot segment, hidden name,
// directory, bad escape, NUL, space or absolute form is refused.
TEST(WebRequests, OnlyPlainNamesInsideThePageFolderAreFiles) {
    struct Case {
        const char* target;
        const char* file;
    } cases[] = {
        {"/", "index.html"},
        {"/terminal.js", "terminal.js"},
        {"/lib/xterm.css?v=5", "lib/xterm.css"},
        {"/lib%2Fxterm.js", "lib/xterm.js"},
        {"/../LUMA.CFG", ""},
        {"/lib/../../MAIN/USERS", ""},
        {"/%2e%2e/MAIN", ""},
        {"/.hidden", ""},
        {"/lib/", ""},
        {"//etc/passwd", ""},
        {"/a%00b", ""},
        {"/a%zz", ""},
        {"/a%2", ""},
        {"/a b", ""},
        {"http://other/index.html", ""},
        {"*", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::web::WebFileFor(c.target), c.file) << c.target;
}

TEST(WebRequests, OriginAndForwardedAddress) {
    struct OriginCase {
        const char* origin;
        const char* host;
        bool same;
    } origins[] = {
        {"http://bbs.example", "bbs.example", true},
        {"https://BBS.example:8443", "bbs.example:8443", true},
        {"http://evil.example", "bbs.example", false},
        {"http://bbs.example:81", "bbs.example", false},
        {"http://bbs.example.evil.example", "bbs.example", false},
        {"null", "bbs.example", false},
        {"http://bbs.example", "", false},
    };
    // The origin matches only when its host and port equal Host, compared without regard to case.
    // A longer host that merely starts with the board's name fails, and so does an empty Host.
    for (const OriginCase& c : origins) EXPECT_EQ(plat::web::SameOrigin(c.origin, c.host), c.same) << c.origin;
    struct ForwardCase {
        const char* header;
        const char* address;
    } forwards[] = {
        {"198.51.100.1, 203.0.113.9", "203.0.113.9"},  // the proxy's own view is last
        {"2001:db8::7", "2001:db8::7"},
        {"203.0.113.9\r\nNODE 1", ""},
        {"unknown", ""},
        {"", ""},
    };
    // Only the last listed address is taken. A header with a line break or something other than an
    // address gives an empty result.
    for (const ForwardCase& c : forwards) EXPECT_EQ(plat::web::ForwardedAddress(c.header), c.address) << c.header;
}

}  // namespace
