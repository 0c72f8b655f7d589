// WebSocket frames and the handshake answer (web_socket.h).
#include "platform/web_socket.h"

#include <openssl/evp.h>

#include <cstring>

namespace plat::web {

// Implements the server side of WebSocket framing. It builds the handshake accept key as the
// base64 SHA-1 of the client key plus a fixed GUID, writes unmasked frames, checks UTF-8, and
// reads masked client frames. WsReader buffers fed bytes and hands out one checked frame per Next
// call; it records the first rule break as a close code and takes nothing after it. WsCodec owns
// one reader per call. Decode sends data-frame payloads to data and pongs or the close frame to
// answers. Closing, through over_, yields a close frame only the first time it runs.
std::string WsAcceptKey(std::string_view clientKey) {
    static constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::string text(clientKey);
    text += kGuid;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha1(), nullptr) != 1) return {};
    // Base64 turns every 3 digest bytes, rounded up, into 4 characters, and EVP_EncodeBlock adds a
    // NUL byte; SHA-1's 20 bytes give 28 characters.
    unsigned char out[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int n = EVP_EncodeBlock(out, digest, static_cast<int>(len));
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

void WsAppendFrame(std::string& out, WsOp op, std::string_view payload) {
    out += static_cast<char>(0x80 | static_cast<std::uint8_t>(op));
    const std::uint64_t n = payload.size();
    // Lengths under 126 fit in the second byte. Lengths up to 65535 take marker 126 and 16 bits
    // big-endian; a 300-byte payload gives 0x7E 0x01 0x2C. Larger lengths take 127 and 64 bits.
    if (n < 126) {
        out += static_cast<char>(n);
    } else if (n <= 0xFFFF) {
        out += static_cast<char>(126);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xFF);
    } else {
        out += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
    }
    out.append(payload);
}

void WsAppendClose(std::string& out, std::uint16_t code) {
    // The code goes out big-endian, so 1000 becomes 0x03 0xE8.
    const char body[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    WsAppendFrame(out, WsOp::Close, std::string_view(body, 2));
}

bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // For 0xC3 0xA9, cp = 0x03<<6 | 0x29 = 0xE9, which is at least 0x80 and passes. For
            // 0xC0 0x80, cp = 0, which is overlong and is refused below.
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // Fewer than extra bytes remain after the lead byte, so a sequence cut short at the end
        // fails.
        if (bytes.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<std::uint8_t>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are no UTF-8.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

void WsReader::Feed(std::span<const std::uint8_t> bytes) {
    if (fault_ != 0) return;
    // Consumed bytes are dropped only once they make up at least half the buffer, so the erase
    // cost stays proportional to the data. head_ resets because the offsets shift.
    if (head_ > 0 && head_ >= buf_.size() / 2) {
        buf_.erase(0, head_);
        head_ = 0;
    }
    buf_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

WsReader::Result WsReader::Fail(std::uint16_t code) {
    fault_ = code;
    // A faulted reader keeps no bytes; Feed and Next return early from now on.
    buf_.clear();
    head_ = 0;
    return Result::Fault;
}

WsReader::Result WsReader::Next(WsFrame& frame) {
    if (fault_ != 0) return Result::Fault;
    const std::size_t have = Buffered();
    const auto* p = reinterpret_cast<const std::uint8_t*>(buf_.data()) + head_;
    if (have < 2) return Result::NeedMore;
    const bool fin = (p[0] & 0x80) != 0;
    const std::uint8_t op = p[0] & 0x0F;
    if ((p[0] & 0x70) != 0) return Fail(kWsProtocolError);  // no extension was agreed
    const bool control = (op & 0x08) != 0;
    if (op != 0 && op != 1 && op != 2 && op != 8 && op != 9 && op != 10) return Fail(kWsProtocolError);
    if ((p[1] & 0x80) == 0) return Fail(kWsProtocolError);  // a client's frame is always masked
    std::uint64_t len = p[1] & 0x7F;
    std::size_t at = 2;
    // A control frame with length marker 126 or 127 already exceeds 125 and fails here, before any
    // extended length is read.
    if (control && (!fin || len > 125)) return Fail(kWsProtocolError);
    if (len == 126) {
        if (have < 4) return Result::NeedMore;
        len = static_cast<std::uint64_t>(p[2]) << 8 | p[3];
        at = 4;
    } else if (len == 127) {
        if (have < 10) return Result::NeedMore;
        len = 0;
        // The 8-byte length is big-endian and is checked against kWsMaxPayload before any wait for
        // the payload.
        for (int k = 2; k < 10; ++k) len = len << 8 | p[k];
        at = 10;
    }
    // Told before the payload comes: nobody waits for a frame that is too big.
    if (len > kWsMaxPayload) return Fail(kWsTooBig);
    if (!control) {
        // A continuation frame needs an open fragmented message, and a new text or binary frame
        // may not start inside one.
        if (op == 0 && !inMessage_) return Fail(kWsProtocolError);
        if (op != 0 && inMessage_) return Fail(kWsProtocolError);
    }
    // The 4 bytes are the mask key. len is at most kWsMaxPayload here, so the sum cannot overflow.
    if (have < at + 4 + len) return Result::NeedMore;
    const std::uint8_t* mask = p + at;
    at += 4;
    frame.Op = static_cast<WsOp>(op);
    frame.Fin = fin;
    frame.Payload.resize(static_cast<std::size_t>(len));
    // k & 3 cycles through the four mask bytes.
    for (std::size_t k = 0; k < len; ++k) frame.Payload[k] = static_cast<char>(p[at + k] ^ mask[k & 3]);
    head_ += at + static_cast<std::size_t>(len);
    // Control frames may come between fragments without ending the open message.
    if (!control) inMessage_ = !fin;
    return Result::Frame;
}

std::uint16_t WsCloseAnswer(std::string_view payload) {
    if (payload.empty()) return kWsNormal;
    // A single byte cannot hold a code.
    if (payload.size() < 2) return kWsProtocolError;
    const auto code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(payload[0]) << 8 |
                                                 static_cast<std::uint8_t>(payload[1]));
    // Codes a peer may send: 1000-1003, 1007-1014 and those of 3000-4999.
    const bool sendable = (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
                          (code >= 3000 && code <= 4999);
    if (!sendable) return kWsProtocolError;
    // The reason after the two code bytes must be UTF-8, or the answer is 1007.
    if (!IsUtf8(payload.substr(2))) return kWsBadData;
    return code;
}

bool WsCodec::Decode(std::span<const std::uint8_t> in, std::string& data, std::string& answers) {
    if (over_) return false;
    reader_.Feed(in);
    WsFrame f;
    for (;;) {
        const auto r = reader_.Next(f);
        if (r == WsReader::Result::NeedMore) return true;
        if (r == WsReader::Result::Fault) {
            answers += Closing(reader_.Fault());
            return false;
        }
        switch (f.Op) {
        case WsOp::Continuation:
        case WsOp::Text:
        case WsOp::Binary:
            // Fragments are appended in order, so message boundaries do not reach data.
            data += f.Payload;
            break;
        case WsOp::Ping:
            // The pong echoes the ping's payload.
            WsAppendFrame(answers, WsOp::Pong, f.Payload);
            break;
        case WsOp::Pong:
            break;
        case WsOp::Close:
            // The close answer is the caller's own code or the error that WsCloseAnswer found.
            answers += Closing(WsCloseAnswer(f.Payload));
            return false;
        }
    }
}

void WsCodec::Encode(std::span<const std::uint8_t> in, std::string& out) {
    // Empty input writes no frame at all.
    if (!in.empty()) WsAppendFrame(out, WsOp::Binary, std::string_view(reinterpret_cast<const char*>(in.data()), in.size()));
}

std::string WsCodec::Closing(std::uint16_t code) {
    std::string out;
    // over_ is set whether or not a frame is produced, so later calls and Decode stop.
    if (!over_) WsAppendClose(out, code);
    over_ = true;
    return out;
}

}  // namespace plat::web
