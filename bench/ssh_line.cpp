// SSH lines of the virtual modem against telnet lines, measured in one run:
//   - from the caller's TCP connect to the node's connect line over SSH (key exchange,
//     password, session, RING, ATA, CONNECT): median at most 50 ms;
//   - a key and its echo through an SSH node: median at most 3x the same through a
//     telnet node;
//   - a ZMODEM download (sz on the node, rz at the caller): over SSH at least 60% of
//     the telnet rate.
// The node is this process, on a virtual modem line as a node has it; the caller is a
// process of its own (libssh's client for SSH, a small telnet client for telnet), so
// that the bridge the line forks never starts from a process with threads.
//
//   bench_ssh_line [--size-mb N] [--calls N] [--keys N]
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libssh/libssh.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/line_calls.h"
#include "bench/telnet_relay.h"
#include "platform/process.h"
#include "platform/telnet.h"
#include "platform/virtual_modem.h"

namespace {

namespace fs = std::filesystem;
using benchrelay::Clock;
using benchrelay::ConnectTo;
using benchrelay::Seconds;
using linebench::Median;
using linebench::Report;
using linebench::Run;

fs::path g_dir;
std::size_t g_sizeMb = 100;
int g_calls = 30;
int g_keys = 300;

// ---- the caller's side -----------------------------------------------------------------

// One caller's connection, SSH or telnet, reduced to send, receive and its socket.
struct Call {
    bool ssh = false;
    int sock = -1;
    ssh_session session = nullptr;
    ssh_channel channel = nullptr;
    plat::TelnetCodec telnet{plat::TelnetCodec::Role::Client};
    std::string pending;  // received and not yet looked at

    bool Open(std::uint16_t port) {
        if (!ssh) {
            sock = ConnectTo(port);
            return sock >= 0;
        }
        session = ssh_new();
        int p = port;
        ssh_options_set(session, SSH_OPTIONS_HOST, "127.0.0.1");
        ssh_options_set(session, SSH_OPTIONS_PORT, &p);
        ssh_options_set(session, SSH_OPTIONS_USER, "Ann Example");
        if (ssh_connect(session) != SSH_OK) return false;
        if (ssh_userauth_password(session, nullptr, "secret") != SSH_AUTH_SUCCESS) return false;
        channel = ssh_channel_new(session);
        if (!channel || ssh_channel_open_session(channel) != SSH_OK) return false;
        if (ssh_channel_request_pty_size(channel, "xterm", 80, 24) != SSH_OK) return false;
        if (ssh_channel_request_shell(channel) != SSH_OK) return false;
        sock = ssh_get_fd(session);
        return true;
    }
    bool Send(const char* data, std::size_t n) {
        if (ssh) return ssh_channel_write(channel, data, static_cast<std::uint32_t>(n)) == static_cast<int>(n);
        std::string out;
        plat::TelnetCodec::Encode({reinterpret_cast<const std::uint8_t*>(data), n}, out);
        return ::send(sock, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
    }
    // Some of what arrives within ms, appended to pending; false when the call ended.
    bool Receive(int ms) {
        char buf[65536];
        if (ssh) {
            int n = ssh_channel_read_timeout(channel, buf, sizeof buf, 0, ms);
            if (n < 0 || (n == 0 && ssh_channel_is_eof(channel))) return false;
            pending.append(buf, static_cast<std::size_t>(n));
            return true;
        }
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        ssize_t n = ::recv(sock, buf, sizeof buf, 0);
        if (n <= 0) return false;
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
        if (ssh) {
            if (channel) ssh_channel_free(channel);
            if (session) {
                ssh_disconnect(session);
                ssh_free(session);
            }
        } else if (sock >= 0) {
            ::close(sock);
        }
        sock = -1;
    }
};

// ---- the node's side ------------------------------------------------------------------

std::unique_ptr<plat::Line> NodeLine(bool ssh, std::uint16_t& port) {
    ::close(benchrelay::Listener(port));
    plat::VirtualModemOptions o;
    o.RingIntervalMs = 3000;
    o.HostKeyFile = (g_dir / "HOST.KEY").string();
    auto line = plat::MakeVirtualModemLine((ssh ? "ssh:127.0.0.1:" : "telnet:127.0.0.1:") + std::to_string(port),
                                           38400, o);
    if (!line || !line->Open()) return nullptr;
    return line;
}

// Connect to connect line, once per call.
double ConnectMs(bool ssh) {
    std::vector<double> ms;
    for (int i = 0; i < g_calls; ++i) {
        auto got = Run(
            [ssh](std::uint16_t& port) { return NodeLine(ssh, port); },
            [ssh](std::uint16_t port, int report) {
                Call c;
                c.ssh = ssh;
                const auto start = Clock::now();
                const bool ok = c.Open(port) && c.WaitFor("Connected to ");
                const double took = 1000 * Seconds(start, Clock::now());
                c.Close();
                Report(report, {ok ? took : -1});
            },
            [](plat::Line&) {});
        if (got.size() == 1 && got[0] >= 0) ms.push_back(got[0]);
    }
    if (static_cast<int>(ms.size()) != g_calls) std::fprintf(stderr, "%s: some calls failed\n", ssh ? "ssh" : "telnet");
    return Median(ms);
}

// A key typed and its echo, g_keys times; the median in microseconds.
double EchoUs(bool ssh) {
    Call fresh;
    fresh.ssh = ssh;
    const double us = linebench::EchoUs([ssh](std::uint16_t& port) { return NodeLine(ssh, port); }, fresh, g_keys);
    if (us == 0) std::fprintf(stderr, "%s: echo failed\n", ssh ? "ssh" : "telnet");
    return us;
}

// sz on the node handed the line, rz at the caller; seconds from the program's start to
// its end on the node.
double DownloadSeconds(bool ssh) {
    Call fresh;
    fresh.ssh = ssh;
    const double seconds = linebench::DownloadSeconds([ssh](std::uint16_t& port) { return NodeLine(ssh, port); }, fresh,
                                                      g_dir, g_dir / (ssh ? "in-ssh" : "in-telnet"), g_sizeMb * 1024 * 1024);
    if (seconds == 0) std::fprintf(stderr, "%s: download failed\n", ssh ? "ssh" : "telnet");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (k == "--size-mb") g_sizeMb = static_cast<std::size_t>(v);
        else if (k == "--calls") g_calls = v;
        else if (k == "--keys") g_keys = v;
    }
    char tmpl[] = "/tmp/bench_ssh_line.XXXXXX";
    g_dir = ::mkdtemp(tmpl);
    linebench::WritePayload(g_dir / "payload.bin", g_sizeMb);
    const double sshConnect = ConnectMs(true), telnetConnect = ConnectMs(false);
    std::printf("Connect to connect line, median of %d calls: ssh %.1f ms (target <= 50), telnet %.1f ms\n", g_calls,
                sshConnect, telnetConnect);
    const double sshEcho = EchoUs(true), telnetEcho = EchoUs(false);
    std::printf("Key echo, median of %d keys: ssh %.0f us, telnet %.0f us: %.2fx (target <= 3x)\n", g_keys, sshEcho,
                telnetEcho, telnetEcho > 0 ? sshEcho / telnetEcho : 0);
    const double sshDown = DownloadSeconds(true), telnetDown = DownloadSeconds(false);
    const double mb = static_cast<double>(g_sizeMb);
    std::printf("ZMODEM download of %zu MB: ssh %.1f MB/s, telnet %.1f MB/s: %.0f%% (target >= 60%%)\n", g_sizeMb,
                sshDown > 0 ? mb / sshDown : 0, telnetDown > 0 ? mb / telnetDown : 0,
                sshDown > 0 ? 100.0 * telnetDown / sshDown : 0);
    fs::remove_all(g_dir);
    return 0;
}
