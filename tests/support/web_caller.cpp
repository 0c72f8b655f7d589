// The test's browser side of a web line (web_caller.h).
#include "support/web_caller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace e2e {
namespace {

// Uses the steady clock, so deadlines built from it are not moved by changes to the wall clock.
std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

WebCaller::~WebCaller() { Close(); }

// Leaves screen_ and cursor_ alone, so a test can still read the screen after closing; Connect is
// what clears them. Resetting ended_ lets the same caller open a new connection.
void WebCaller::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_.clear();
    ended_ = false;
}

// Tries again every 50 ms until ms have passed, so a test may call this before the board has begun
// listening. It returns false only after a failed attempt past the deadline.
bool WebCaller::Connect(std::uint16_t port, std::uint32_t ms) {
    Close();
    screen_.clear();
    cursor_ = 0;
    const std::uint64_t deadline = NowMs() + ms;
    for (;;) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
        ::close(fd_);
        fd_ = -1;
        if (NowMs() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // TCP_NODELAY sends each small request or frame at once rather than holding it back for more
    // bytes.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

// Loops over partial sends. MSG_NOSIGNAL makes a send to a closed peer fail with an error instead
// of raising SIGPIPE.
bool WebCaller::SendRaw(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes one recv per call. False alone means a time-out; false with ended_ set means the peer
// closed or the read failed, and every later call returns false at once. The callers' loops check
// ended_ to tell these apart.
bool WebCaller::Fill(std::uint32_t ms) {
    if (ended_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(ms)) <= 0) return false;
    char buf[256 * 1024];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    in_.append(buf, static_cast<std::size_t>(n));
    return true;
}

// The head runs up to the blank line. For any status but 101, the body is whatever arrives until
// the connection ends or the deadline passes; no length header is read. After a 101, the bytes
// that follow the head stay in in_ as the first frames for ReadFrame.
int WebCaller::ReadAnswer(std::string& head, std::string& body, std::uint32_t ms) {
    const std::uint64_t deadline = NowMs() + ms;
    std::size_t end;
    while ((end = in_.find("\r\n\r\n")) == std::string::npos) {
        const std::uint64_t now = NowMs();
        if (now >= deadline || (!Fill(static_cast<std::uint32_t>(deadline - now)) && ended_)) break;
    }
    if (end == std::string::npos) return 0;
    head = in_.substr(0, end + 4);
    in_.erase(0, end + 4);
    if (head.find(" 101 ") == std::string::npos) {
        while (!ended_ && NowMs() < deadline) Fill(static_cast<std::uint32_t>(deadline - NowMs()));
        body = in_;
        in_.clear();
    }
    // The status code starts at offset 9: in "HTTP/1.1 101 Switching", atoi reads "101" and stops
    // at the blank.
    return head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
}

int WebCaller::Get(std::uint16_t port, std::string_view target, std::string* body) {
    if (!Connect(port)) return 0;
    SendRaw("GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n");
    std::string head, b;
    const int status = ReadAnswer(head, b);
    if (body) *body = b;
    Close();
    return status;
}

// The request always sends the same key, so the answer must carry the one fixed accept value
// checked below. extra must end each header line with CRLF; the CRLF added after it closes the
// head.
int WebCaller::Upgrade(std::string_view path, std::string_view origin, std::string_view extra) {
    std::string req = "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                      "Sec-WebSocket-Version: 13\r\n";
    if (!origin.empty()) req += "Origin: " + std::string(origin) + "\r\n";
    req += std::string(extra) + "\r\n";
    if (!SendRaw(req)) return 0;
    std::string head, body;
    const int status = ReadAnswer(head, body);
    if (status == 101 && head.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n") == std::string::npos)
        return -101;  // a wrong accept key: no call for a browser
    return status;
}

// With masked set and a 300-byte payload, the second byte is 0x80|126 = 0xFE and the length
// follows as 0x01 0x2C. Payloads of 65536 bytes or more take eight big-endian length bytes.
// Payload byte i is XORed with key byte i % 4, and the key is the mask's bytes, high byte first.
std::string ClientFrame(std::uint8_t first, std::string_view payload, bool masked, std::uint32_t mask) {
    std::string f(1, static_cast<char>(first));
    const std::uint8_t maskBit = masked ? 0x80 : 0;
    const std::size_t n = payload.size();
    if (n < 126) {
        f += static_cast<char>(maskBit | n);
    } else if (n <= 0xFFFF) {
        f += static_cast<char>(maskBit | 126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xFF);
    } else {
        f += static_cast<char>(maskBit | 127);
        for (int s = 56; s >= 0; s -= 8) f += static_cast<char>((static_cast<std::uint64_t>(n) >> s) & 0xFF);
    }
    const char key[4] = {static_cast<char>(mask >> 24), static_cast<char>(mask >> 16), static_cast<char>(mask >> 8),
                         static_cast<char>(mask)};
    if (masked) f.append(key, 4);
    for (std::size_t i = 0; i < n; ++i) f += masked ? static_cast<char>(payload[i] ^ key[i & 3]) : payload[i];
    return f;
}

bool WebCaller::SendFrame(std::uint8_t first, std::string_view payload, bool masked) {
    // One generator with a fixed seed serves every WebCaller, so the masks follow the same
    // sequence on each run of the tests.
    static std::mt19937 rng(7);
    return SendRaw(ClientFrame(first, payload, masked, static_cast<std::uint32_t>(rng())));
}

bool WebCaller::ReadFrame(Frame& f, std::uint32_t ms) {
    const std::uint64_t deadline = NowMs() + ms;
    for (;;) {
        if (in_.size() >= 2) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(in_.data());
            // The mask bit is dropped and only the 7-bit length is read. The condition below waits
            // until the 2-, 4- or 10-byte header is complete before any length is trusted.
            std::uint64_t len = p[1] & 0x7F;
            std::size_t at = 2;
            if (len == 126 && in_.size() >= 4) len = static_cast<std::uint64_t>(p[2]) << 8 | p[3], at = 4;
            else if (len == 127 && in_.size() >= 10) {
                len = 0;
                for (int k = 2; k < 10; ++k) len = len << 8 | p[k];
                at = 10;
            }
            if ((p[1] & 0x7F) < 126 || at > 2) {
                if (in_.size() >= at + len) {
                    // Only the opcode is kept; FIN is not. Each fragment of a message is returned
                    // as a frame of its own.
                    f.Op = p[0] & 0x0F;
                    f.Payload = in_.substr(at, static_cast<std::size_t>(len));
                    in_.erase(0, at + static_cast<std::size_t>(len));
                    return true;
                }
            }
        }
        const std::uint64_t now = NowMs();
        if (now >= deadline) return false;
        if (!Fill(static_cast<std::uint32_t>(deadline - now)) && ended_) return false;
    }
}

bool WebCaller::WaitFor(std::string_view text, std::uint32_t ms) {
    const std::uint64_t deadline = NowMs() + ms;
    for (;;) {
        const auto hit = screen_.find(text, cursor_);
        if (hit != std::string::npos) {
            cursor_ = hit + text.size();
            return true;
        }
        const std::uint64_t now = NowMs();
        if (now >= deadline) return false;
        Frame f;
        if (!ReadFrame(f, static_cast<std::uint32_t>(deadline - now))) return false;
        // Continuation, text and binary frames add to the screen, and a close frame ends the wait.
        // Other frames, such as pings, are read and dropped.
        if (f.Op == 1 || f.Op == 2 || f.Op == 0) screen_ += f.Payload;
        if (f.Op == 8) return false;
    }
}

// The close code is the payload's first two bytes, big-endian: 0x03 0xE8 gives 1000. A close frame
// with no code gives 1005. The payloads of the frames read before it are added to the screen.
int WebCaller::WaitClose(std::uint32_t ms) {
    const std::uint64_t deadline = NowMs() + ms;
    Frame f;
    while (NowMs() < deadline && ReadFrame(f, static_cast<std::uint32_t>(deadline - NowMs()))) {
        if (f.Op == 8)
            return f.Payload.size() >= 2 ? (static_cast<std::uint8_t>(f.Payload[0]) << 8 | static_cast<std::uint8_t>(f.Payload[1]))
                                         : 1005;
        if (f.Op != 8) screen_ += f.Payload;
    }
    return -1;
}

// Incoming data is read and thrown away, so a peer that keeps sending cannot fill the buffer while
// the caller waits for the end.
bool WebCaller::WaitEnd(std::uint32_t ms) {
    const std::uint64_t deadline = NowMs() + ms;
    while (!ended_ && NowMs() < deadline) {
        Fill(static_cast<std::uint32_t>(deadline - NowMs()));
        in_.clear();
    }
    return ended_;
}

}  // namespace e2e
