// Web lines of the virtual modem against telnet lines, measured in one run:
//   - a key and its echo through a web node (a WebSocket client on this machine):
//     median at most 2x the same through a telnet node;
//   - a ZMODEM download (sz on the node, rz at the caller) through the web line: at
//     least 50% of the telnet rate.
// The node is this process, on a virtual modem line as a node has it; the caller is a
// process of its own (a small WebSocket client, or a small telnet client), so that
// the bridge the line forks never starts from a process with threads.
//
//   bench_web_line [--size-mb N] [--keys N]
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/line_calls.h"
#include "bench/telnet_relay.h"
#include "platform/process.h"
#include "platform/telnet.h"
#include "platform/virtual_modem.h"
#include "platform/web_socket.h"

namespace {

namespace fs = std::filesystem;
using benchrelay::Clock;
using benchrelay::ConnectTo;
using benchrelay::Seconds;

fs::path g_dir;
std::size_t g_sizeMb = 10;
int g_keys = 300;

// ---- the caller's side -----------------------------------------------------------------

// One caller's connection, a browser's WebSocket or telnet, reduced to send, receive
// and its socket.
struct Call {
    bool web = false;
    int sock = -1;
    plat::TelnetCodec telnet{plat::TelnetCodec::Role::Client};
    std::string frames;   // WebSocket bytes not yet taken apart
    std::string pending;  // received and not yet looked at
    bool closed = false;  // the board's close frame has come
    std::mt19937 rng{11};

    bool SendAll(const std::string& s) {
        std::size_t off = 0;
        while (off < s.size()) {
            ssize_t n = ::send(sock, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Open(std::uint16_t port) {
        sock = ConnectTo(port);
        if (sock < 0 || !web) return sock >= 0;
        if (!SendAll("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"))
            return false;
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(sock, &c, 1, 0) == 1) head += c;
        return head.starts_with("HTTP/1.1 101 ");
    }
    bool Send(const char* data, std::size_t n) {
        if (!web) {
            std::string out;
            plat::TelnetCodec::Encode({reinterpret_cast<const std::uint8_t*>(data), n}, out);
            return SendAll(out);
        }
        // A browser's frame: binary, masked.
        std::string out(1, '\x82');
        if (n < 126) {
            out += static_cast<char>(0x80 | n);
        } else {
            out += static_cast<char>(0x80 | 126);
            out += static_cast<char>(n >> 8);
            out += static_cast<char>(n & 0xFF);
        }
        char mask[4];
        for (char& m : mask) m = static_cast<char>(rng());
        out.append(mask, 4);
        for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(data[i] ^ mask[i & 3]);
        return SendAll(out);
    }
    // Takes whole frames apart; false when the board closed the call.
    bool Unframe() {
        for (;;) {
            if (frames.size() < 2) return true;
            const auto* p = reinterpret_cast<const std::uint8_t*>(frames.data());
            std::size_t len = p[1] & 0x7F, at = 2;
            if (len == 126) {
                if (frames.size() < 4) return true;
                len = static_cast<std::size_t>(p[2]) << 8 | p[3];
                at = 4;
            } else if (len == 127) {
                if (frames.size() < 10) return true;
                len = 0;
                for (int k = 2; k < 10; ++k) len = len << 8 | p[k];
                at = 10;
            }
            if (frames.size() < at + len) return true;
            const int op = p[0] & 0x0F;
            if (op == 8) return false;
            if (op == 0 || op == 1 || op == 2) pending.append(frames, at, len);
            frames.erase(0, at + len);
        }
    }
    // Some of what arrives within ms, appended to pending; false when the call ended.
    bool Receive(int ms) {
        // The data that came with the board's close is taken first; the end after it.
        if (closed) return false;
        static char buf[256 * 1024];
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        ssize_t n = ::recv(sock, buf, sizeof buf, 0);
        if (n <= 0) return false;
        if (web) {
            frames.append(buf, static_cast<std::size_t>(n));
            closed = !Unframe();
            return true;
        }
        std::string answers;
        telnet.Decode({reinterpret_cast<std::uint8_t*>(buf), static_cast<std::size_t>(n)}, pending, answers,
                      plat::TelnetCodec::CrFold::Raw);
        if (!answers.empty()) ::send(sock, answers.data(), answers.size(), MSG_NOSIGNAL);
        return true;
    }
    bool WaitFor(const std::string& text, int ms = 10000) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (auto at = pending.find(text); at != std::string::npos) {
                pending.erase(0, at + text.size());
                return true;
            }
            if (Clock::now() >= until || !Receive(50)) return false;
        }
    }
    void Close() {
        if (sock >= 0) ::close(sock);
        sock = -1;
    }
};

// ---- the node's side ------------------------------------------------------------------

std::unique_ptr<plat::Line> NodeLine(bool web, std::uint16_t& port) {
    ::close(benchrelay::Listener(port));
    plat::VirtualModemOptions o;
    o.RingIntervalMs = 3000;
    auto line = plat::MakeVirtualModemLine((web ? "web:127.0.0.1:" : "telnet:127.0.0.1:") + std::to_string(port),
                                           38400, o);
    if (!line || !line->Open()) return nullptr;
    return line;
}

// A key typed and its echo, g_keys times; the median in microseconds.
double EchoUs(bool web) {
    Call fresh;
    fresh.web = web;
    const double us = linebench::EchoUs([web](std::uint16_t& port) { return NodeLine(web, port); }, fresh, g_keys);
    if (us == 0) std::fprintf(stderr, "%s: echo failed\n", web ? "web" : "telnet");
    return us;
}

// sz on the node handed the line, rz at the caller; seconds from the program's start to
// its end on the node.
double DownloadSeconds(bool web) {
    Call fresh;
    fresh.web = web;
    const double seconds = linebench::DownloadSeconds([web](std::uint16_t& port) { return NodeLine(web, port); }, fresh,
                                                      g_dir, g_dir / (web ? "in-web" : "in-telnet"), g_sizeMb * 1024 * 1024);
    if (seconds == 0) std::fprintf(stderr, "%s: download failed\n", web ? "web" : "telnet");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (k == "--size-mb") g_sizeMb = static_cast<std::size_t>(v);
        else if (k == "--keys") g_keys = v;
    }
    char tmpl[] = "/tmp/bench_web_line.XXXXXX";
    g_dir = ::mkdtemp(tmpl);
    linebench::WritePayload(g_dir / "payload.bin", g_sizeMb);
    const double webEcho = EchoUs(true), telnetEcho = EchoUs(false);
    std::printf("Key echo, median of %d keys: web %.0f us, telnet %.0f us: %.2fx (target <= 2x)\n", g_keys, webEcho,
                telnetEcho, telnetEcho > 0 ? webEcho / telnetEcho : 0);
    const double webDown = DownloadSeconds(true), telnetDown = DownloadSeconds(false);
    const double mb = static_cast<double>(g_sizeMb);
    std::printf("ZMODEM download of %zu MB: web %.1f MB/s, telnet %.1f MB/s: %.0f%% (target >= 50%%)\n", g_sizeMb,
                webDown > 0 ? mb / webDown : 0, telnetDown > 0 ? mb / telnetDown : 0,
                webDown > 0 ? 100.0 * telnetDown / webDown : 0);
    fs::remove_all(g_dir);
    return 0;
}
