// The WebSocket protocol on a connection (RFC 6455), kept apart from any socket so
// that it can be tested and fuzzed alone: the opening handshake's answer, reading the
// caller's frames and writing the board's.
//
// Only what a browser call needs is taken: every client frame must be masked, control
// frames (close, ping, pong) must be whole and short, a frame's payload is bounded by
// kWsMaxPayload, and a close frame's reason must be UTF-8.  Anything else is a fault
// that ends the call with the close code the protocol gives for it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat::web {

inline constexpr std::size_t kWsMaxPayload = 128 * 1024;

enum class WsOp : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// Close codes this side sends.
inline constexpr std::uint16_t kWsNormal = 1000;
inline constexpr std::uint16_t kWsGoingAway = 1001;
inline constexpr std::uint16_t kWsProtocolError = 1002;
inline constexpr std::uint16_t kWsBadData = 1007;
inline constexpr std::uint16_t kWsTooBig = 1009;

// The Sec-WebSocket-Accept value for a client's Sec-WebSocket-Key.
std::string WsAcceptKey(std::string_view clientKey);

// A frame for the caller (servers never mask).
void WsAppendFrame(std::string& out, WsOp op, std::string_view payload);
// A close frame with its code (and no reason).
void WsAppendClose(std::string& out, std::uint16_t code);

// True when bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

struct WsFrame {
    WsOp Op = WsOp::Binary;
    bool Fin = true;
    std::string Payload;  // unmasked
};

// Reads the caller's frames from the bytes as they come.  Next() gives one whole
// frame at a time; Fault() tells the close code once a frame broke the rules (the
// reader then takes nothing more).
class WsReader {
public:
    enum class Result { NeedMore, Frame, Fault };

    // Bytes from the connection, in order.
    void Feed(std::span<const std::uint8_t> bytes);
    // The next whole frame, checked: masked, known opcode, no reserved bits, control
    // frames whole and at most 125 bytes, payload within kWsMaxPayload, continuation
    // only inside a fragmented message and no new message inside one.
    Result Next(WsFrame& frame);
    std::uint16_t Fault() const { return fault_; }
    // Bytes fed but not yet taken.
    std::size_t Buffered() const { return buf_.size() - head_; }

private:
    Result Fail(std::uint16_t code);

    std::string buf_;
    std::size_t head_ = 0;
    bool inMessage_ = false;
    std::uint16_t fault_ = 0;
};

// The call's side of an open WebSocket, for the modem and for the programs it hands
// the line to (line_pump.h): the caller's frames become bytes, the board's bytes
// become binary frames.  One object per call, so that a message split across a
// handover is read on.
class WsCodec {
public:
    // Takes the caller's bytes: the data of text and binary frames goes to data, the
    // answers (pongs, the close) to answers.  False once the call is over - the caller
    // closed it or broke the rules; answers then ends with the close frame.
    bool Decode(std::span<const std::uint8_t> in, std::string& data, std::string& answers);
    // The board's bytes as one binary frame.
    static void Encode(std::span<const std::uint8_t> in, std::string& out);
    // The close frame the board ends a call with (once; empty after the call is over).
    std::string Closing(std::uint16_t code = kWsNormal);
    bool Over() const { return over_; }

private:
    WsReader reader_;
    bool over_ = false;
};

// Checks the payload of a caller's close frame: empty, or a code a peer may send and
// a UTF-8 reason.  The code to answer with: the caller's own (1000 for none), or
// kWsProtocolError / kWsBadData for a bad one.
std::uint16_t WsCloseAnswer(std::string_view payload);

}  // namespace plat::web
