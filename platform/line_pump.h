// The pump between a program run on the caller's line and the line itself: it moves
// bytes both ways between the program's end (a socket pair or a pseudo-terminal master)
// and the connection, through the telnet coder when the line is a telnet connection
// (the WebSocket's for a browser's call).
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fd.h"
#include "platform/telnet.h"
#include "platform/web_socket.h"

namespace plat {

inline constexpr std::size_t kPumpChunk = 256 * 1024;
inline constexpr std::size_t kBufferCap = 256 * 1024;

inline bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// A byte queue that is filled at the back and drained at the front.
class ByteQueue {
public:
    std::size_t Size() const { return data_.size() - head_; }
    bool Empty() const { return Size() == 0; }
    const char* Front() const { return data_.data() + head_; }
    std::string& Back() {
        if (head_ > 0 && head_ >= data_.size() / 2) {
            data_.erase(0, head_);
            head_ = 0;
        }
        return data_;
    }
    void Consume(std::size_t n) {
        head_ += n;
        if (head_ == data_.size()) Clear();
    }
    void Clear() {
        data_.clear();
        head_ = 0;
    }

private:
    std::string data_;
    std::size_t head_ = 0;
};

// Moves bytes between the program's end (a socket or a pseudo-terminal master) and the
// line, through the telnet coder when the line is a telnet connection.
struct Pump {
    UniqueFd prog;
    int conn = -1;
    TelnetCodec* telnet = nullptr;
    web::WsCodec* web = nullptr;
    ByteQueue toProg, toConn;
    bool progEof = false;
    bool lost = false;
    std::vector<std::uint8_t> buf;  // kPumpChunk once the pump runs

    // Both return how many bytes they took.
    std::size_t FromConn();
    std::size_t FromProg();
    void ToProg();
    void ToConn();
    // Like a carrier drop.
    void LineGone();
};

}  // namespace plat
