/*
 * Drives end-to-end tests over TCP. TestCaller connects to a node on loopback, answers telnet
 * option negotiation, and decodes what arrives into a screen buffer that WaitFor searches from a
 * moving cursor. It can also relay the connection through a local program for transfers.
 * RealTelnet instead runs a real telnet client on a pseudo-terminal and reads what it shows.
 * Helpers make reproducible random files, compare files, pick a free port and render bytes
 * printably for failure messages.
 */
#include "support/test_caller.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace e2e {
namespace {

// WILL, WONT, DO and DONT are 251 to 254, so Decode treats any byte at or above WILL after IAC as
// a verb.
constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
// The option numbers that Answer accepts.
constexpr std::uint8_t BINARY = 0, ECHO_ = 1, SGA = 3, TTYPE = 24, NAWS = 31;

// Uses the steady clock, so deadlines are not moved by changes to the wall clock.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Names used in the commands_ log; any other verb shows as "?".
const char* VerbName(std::uint8_t v) {
    switch (v) {
    case WILL: return "WILL";
    case WONT: return "WONT";
    case DO: return "DO";
    case DONT: return "DONT";
    default: return "?";
    }
}

// Adds O_NONBLOCK to the existing flags rather than replacing them.
void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// Keeps only the last tail bytes. CR shows as \r and LF as \n followed by a real newline, so
// transcripts read line by line; printable ASCII stays as is and every other byte becomes \xHH.
// For example, 'A', 0x1B, LF become A\x1B\n plus a newline.
std::string Printable(std::string_view bytes, std::size_t tail) {
    if (bytes.size() > tail) bytes = bytes.substr(bytes.size() - tail);
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n\n";
        else if (c >= 32 && c < 127) out.push_back(static_cast<char>(c));
        else {
            char h[8];
            std::snprintf(h, sizeof h, "\\x%02X", c);
            out += h;
        }
    }
    return out;
}

// Binds port 0 on loopback so the kernel picks an unused port, reads the chosen number back and
// closes the socket.
std::uint16_t FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The same seed always gives the same bytes, so a failing transfer can be repeated exactly.
bool WriteRandomFile(const std::string& path, std::size_t bytes, unsigned seed) {
    std::mt19937 rng(seed);
    std::string data(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<char>(rng() & 0xFF);
    // Make sure the bytes the line codes specially are there in runs too.
    if (bytes >= 64) std::memset(data.data() + bytes / 2, 0xFF, 16), std::memcpy(data.data() + 8, "\r\0\r\n\xFF\xFF", 6);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    // False when opening or writing the file failed.
    return static_cast<bool>(f);
}

// Both files are read whole and compared byte for byte; a file that cannot be opened makes the
// result false.
bool SameFile(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    std::string da((std::istreambuf_iterator<char>(fa)), {}), db((std::istreambuf_iterator<char>(fb)), {});
    return da == db;
}

TestCaller::~TestCaller() {
    if (fd_ >= 0) ::close(fd_);
}

// Tries a fresh socket every 50 ms until connect succeeds or ms milliseconds have passed, so a
// test may start before the node listens. A positive rcvBuf_ is applied as SO_RCVBUF before
// connecting.
bool TestCaller::Connect(std::uint16_t port, std::uint32_t ms, bool telnetOptions) {
    long long until = NowMs() + ms;
    for (;;) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (rcvBuf_ > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvBuf_, sizeof rcvBuf_);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            fd_ = fd;
            closed_ = false;
            // From here on the socket is non-blocking; ReadSome and SendAll wait with poll
            // instead.
            SetNonBlocking(fd_);
            int one = 1;
            ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            if (telnetOptions) {
                // Opens negotiation as a telnet client does: it asks the node to suppress go-ahead
                // and offers terminal type and window size.
                const std::uint8_t open[] = {IAC, DO, SGA, IAC, WILL, TTYPE, IAC, WILL, NAWS};
                peerDoes_[SGA] = true;  // asked for; a refusal turns it off again
                SendAll({reinterpret_cast<const char*>(open), sizeof open});
            }
            return true;
        }
        ::close(fd);
        if (NowMs() >= until) return false;
        ::usleep(50 * 1000);
    }
}

// An ordinary close; closed_ then makes ReadSome and WaitClosed report the connection as gone.
void TestCaller::Hangup() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    closed_ = true;
}

void TestCaller::Abort() {
    if (fd_ >= 0) {
        // Linger on with a zero timeout makes close reset the connection instead of ending it
        // normally, like a line that drops abruptly.
        linger l{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd_);
    }
    fd_ = -1;
    closed_ = true;
}

// Sends until every byte is out, waiting up to 5 s with poll whenever the non-blocking socket is
// full. It returns false on a stall timeout, an error, or a closed socket with bytes left.
bool TestCaller::SendAll(std::string_view bytes) {
    while (!bytes.empty() && fd_ >= 0) {
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 5000) == 0) return false;
        } else {
            return false;
        }
    }
    return bytes.empty();
}

void TestCaller::Answer(std::uint8_t verb, std::uint8_t opt) {
    // Every command is logged, whether or not it gets a reply, for Received and Transcript.
    commands_.push_back(std::string(VerbName(verb)) + " " + std::to_string(opt));
    std::uint8_t reply[3] = {IAC, 0, opt};
    // Agreement to an option is answered only when its state changes, so an agreed option is not
    // acknowledged again and negotiation cannot loop. A refused option is always answered.
    bool send = false;
    switch (verb) {
    case WILL:
        // The node may echo, suppress go-ahead and send binary; a WILL for any other option gets
        // DONT.
        if (opt == ECHO_ || opt == SGA || opt == BINARY) {
            send = !peerDoes_[opt];
            peerDoes_[opt] = true;
            reply[1] = DO;
        } else {
            send = true;
            reply[1] = DONT;
        }
        break;
    case WONT:
        // WONT is answered with DONT only if the option was on.
        send = peerDoes_[opt];
        peerDoes_[opt] = false;
        reply[1] = DONT;
        break;
    case DO:
        // The caller itself agrees to binary, SGA, terminal type and window size; a DO for any
        // other option gets WONT.
        if (opt == BINARY || opt == SGA || opt == TTYPE || opt == NAWS) {
            send = !doing_[opt];
            doing_[opt] = true;
            reply[1] = WILL;
        } else {
            send = true;
            reply[1] = WONT;
        }
        break;
    case DONT:
        send = doing_[opt];
        doing_[opt] = false;
        reply[1] = WONT;
        break;
    }
    if (send) SendAll({reinterpret_cast<const char*>(reply), 3});
}

// A byte-by-byte state machine whose state lasts across calls, so a command split between two
// reads still decodes. The states are: 0 data, 1 after IAC, 2 waiting for the option after a verb,
// 3 inside subnegotiation, 4 after IAC within it. A doubled IAC yields one 255 data byte, and
// subnegotiation contents are dropped.
void TestCaller::Decode(const std::uint8_t* p, std::size_t n, std::string& data) {
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t b = p[i];
        switch (state_) {
        case 0:
            if (b == IAC) state_ = 1;
            else data.push_back(static_cast<char>(b));
            break;
        case 1:
            if (b == IAC) {
                data.push_back(static_cast<char>(IAC));
                state_ = 0;
            } else if (b >= WILL) {
                verb_ = b;
                state_ = 2;
            } else if (b == SB) {
                state_ = 3;
            } else {
                // Other two-byte commands, such as GA, are dropped.
                state_ = 0;
            }
            break;
        case 2:
            Answer(verb_, b);
            state_ = 0;
            break;
        case 3:
            if (b == IAC) state_ = 4;
            break;
        case 4:
            // Only IAC SE ends a subnegotiation; IAC followed by anything else stays inside it.
            state_ = b == SE ? 0 : 3;
            break;
        }
    }
}

// Returns true while the connection is usable, including when nothing arrived within timeoutMs. It
// returns false once the peer has closed or an error other than EAGAIN or EINTR occurred, which
// also sets closed_.
bool TestCaller::ReadSome(int timeoutMs) {
    if (fd_ < 0 || closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout or a poll failure counts as still open.
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    std::uint8_t buf[65536];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
        Decode(buf, static_cast<std::size_t>(n), screen_);
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    closed_ = true;
    return false;
}

// Searches only past cursor_, so text already matched is not matched again; on success cursor_
// moves past the match. When the connection closes, the buffer is checked once more, since the
// last read may have brought the text.
bool TestCaller::WaitFor(std::string_view text, std::uint32_t ms) {
    long long until = NowMs() + ms;
    for (;;) {
        auto at = screen_.find(text, cursor_);
        if (at != std::string::npos) {
            cursor_ = at + text.size();
            return true;
        }
        long long left = until - NowMs();
        if (left <= 0) return false;
        // Reads in slices of at most 100 ms, so the deadline is checked again between them.
        if (!ReadSome(static_cast<int>(std::min<long long>(left, 100)))) {
            at = screen_.find(text, cursor_);
            if (at != std::string::npos) cursor_ = at + text.size();
            return at != std::string::npos;
        }
    }
}

// Collects output for ms milliseconds, or until the connection closes, without waiting for any
// particular text.
void TestCaller::Pump(std::uint32_t ms) {
    long long until = NowMs() + ms;
    while (NowMs() < until && ReadSome(static_cast<int>(std::max<long long>(until - NowMs(), 0)))) {
    }
}

// Reads meanwhile still fill the screen buffer, and each read waits at least 1 ms so the loop
// never polls with a zero timeout.
bool TestCaller::WaitClosed(std::uint32_t ms) {
    long long until = NowMs() + ms;
    while (!closed_ && NowMs() < until) ReadSome(static_cast<int>(std::max<long long>(until - NowMs(), 1)));
    return closed_;
}

std::string TestCaller::Transcript() const {
    // The header gives the full screen size, while Printable shows only its tail.
    std::string out = "---- what the caller saw (" + std::to_string(screen_.size()) + " bytes, last part) ----\n";
    out += Printable(screen_);
    out += "\n---- telnet commands received:";
    for (const auto& c : commands_) out += " [" + c + "]";
    return out + "\n";
}

bool TestCaller::Received(std::string_view command) const {
    for (const auto& c : commands_)
        if (c == command) return true;
    return false;
}

// A 255 byte is doubled, as telnet data requires, so the node takes it as data rather than a
// command.
bool TestCaller::Type(std::string_view keys) {
    std::string out;
    for (char c : keys) {
        out.push_back(c);
        if (static_cast<std::uint8_t>(c) == IAC) out.push_back(c);
    }
    return SendAll(out);
}

bool TestCaller::TypeLine(std::string_view line) {
    if (!Type(line)) return false;
    switch (enter_) {
    case Enter::CrNul: return SendAll(std::string_view("\r\0", 2));
    case Enter::CrLf: return SendAll("\r\n");
    case Enter::Cr: return SendAll("\r");
    case Enter::Lf: return SendAll("\n");
    }
    // Reached only for an Enter value outside the four cases.
    return false;
}

bool TestCaller::SendRaw(std::string_view bytes) { return SendAll(bytes); }

// RunLocal relays until the program ends; RunLocalAndCut also drops the connection once cutAfter
// bytes have come from the node.
int TestCaller::RunLocal(const std::vector<std::string>& args, const std::string& workDir, std::uint32_t limitMs) {
    return Run(args, workDir, limitMs, 0);
}

int TestCaller::RunLocalAndCut(const std::vector<std::string>& args, const std::string& workDir,
                               std::uint32_t limitMs, std::size_t cutAfter) {
    return Run(args, workDir, limitMs, cutAfter);
}

// Runs args in workDir with one end of a socketpair as its standard input and output and standard
// error on /dev/null, and relays between the node and the program until it exits. Bytes from the
// network pass through Decode, so telnet commands are answered and doubled IACs undone. Program
// bytes get IAC doubled on the way out. It returns -1 with no connection, no socketpair, or when
// the time limit kills the program.
int TestCaller::Run(const std::vector<std::string>& args, const std::string& workDir, std::uint32_t limitMs,
                    std::size_t cutAfter) {
    if (fd_ < 0) return -1;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(sv[1], 0);
        ::dup2(sv[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        // Exit code 126 marks a failed chdir and 127 a failed exec.
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // The program's end stays open here too: what the node sends after the program has
    // stopped reading (its last "OO", then the node's own text) is still on the screen.
    // (It is the program's own open file: it stays blocking, and is only read with MSG_DONTWAIT.)
    int progEnd = sv[1];
    int prog = sv[0];
    SetNonBlocking(prog);
    std::string toProg, toNet;
    std::size_t received = 0;
    long long until = NowMs() + limitMs;
    int status = 0;
    bool exited = false, progOpen = true;
    while (!exited) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        if (NowMs() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(prog);
            ::close(progEnd);
            return -1;
        }
        pollfd p[2] = {{fd_, 0, 0}, {prog, 0, 0}};
        // Each side stops being read once 1 MiB is waiting for the other, so a slow side holds the
        // fast one back. POLLOUT is asked for only when there is something to send.
        if (fd_ >= 0 && !closed_) p[0].events = static_cast<short>((toProg.size() < (1 << 20) ? POLLIN : 0) | (toNet.empty() ? 0 : POLLOUT));
        else p[0].fd = -1;
        if (progOpen) p[1].events = static_cast<short>((toNet.size() < (1 << 20) ? POLLIN : 0) | (toProg.empty() ? 0 : POLLOUT));
        else p[1].fd = -1;
        ::poll(p, 2, 20);
        std::uint8_t buf[65536];
        // POLLHUP and POLLERR are included so a closed peer shows up as recv returning 0 or an
        // error.
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                received += static_cast<std::size_t>(n);
                Decode(buf, static_cast<std::size_t>(n), toProg);
                // Once the running total reaches cutAfter, the connection is reset and prog is
                // closed, so the program loses its partner mid-transfer. With cutAfter 4096, the
                // cut comes at the first read that takes the total to 4096 or more.
                if (cutAfter > 0 && received >= cutAfter) {
                    Abort();
                    ::close(prog);
                    progOpen = false;
                    toProg.clear();
                    toNet.clear();
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                closed_ = true;
            }
        }
        if (progOpen && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            // A read of 0 or -1 adds nothing; the loop ends only when waitpid sees the program
            // exit.
            ssize_t n = ::read(prog, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) {
                toNet.push_back(static_cast<char>(buf[i]));
                if (buf[i] == IAC) toNet.push_back(static_cast<char>(IAC));
            }
        }
        if (progOpen && !toProg.empty()) {
            // Whatever does not fit now stays in toProg for the next round.
            ssize_t n = ::send(prog, toProg.data(), toProg.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) toProg.erase(0, static_cast<std::size_t>(n));
        }
        if (fd_ >= 0 && !closed_ && !toNet.empty()) {
            ssize_t n = ::send(fd_, toNet.data(), toNet.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) toNet.erase(0, static_cast<std::size_t>(n));
        }
    }
    // What the program wrote before it ended still goes out.
    if (progOpen) {
        std::uint8_t buf[65536];
        ssize_t n;
        // prog is non-blocking and progEnd is still open here, so the loop stops as soon as
        // nothing more is waiting.
        while ((n = ::read(prog, buf, sizeof buf)) > 0)
            for (ssize_t i = 0; i < n; ++i) {
                toNet.push_back(static_cast<char>(buf[i]));
                if (buf[i] == IAC) toNet.push_back(static_cast<char>(IAC));
            }
        ::close(prog);
    }
    // The remaining program output goes through SendAll, which may wait up to 5 s per stall.
    if (fd_ >= 0 && !closed_) SendAll(toNet);
    // Whatever arrived for the program but was not taken is part of the screen: first what
    // waits unread at the program's end, then what was not passed on yet.
    std::string unread;
    // Skipped whenever a cut was asked for, even if cutAfter was never reached.
    if (cutAfter == 0) {
        std::uint8_t buf[65536];
        ssize_t n;
        while ((n = ::recv(progEnd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            unread.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    }
    ::close(progEnd);
    screen_ += unread;
    screen_ += toProg;
    // A signalled end gives 128 plus the signal, for example 137 after SIGKILL.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RealTelnet::~RealTelnet() { Stop(); }

bool RealTelnet::Start(std::uint16_t port, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args{"telnet"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back("127.0.0.1");
    args.push_back(std::to_string(port));
    return StartProgram(args);
}

bool RealTelnet::StartProgram(std::vector<std::string> args, const std::string& workDir) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // forkpty gives the child a pseudo-terminal as its controlling terminal and standard streams.
    // master_ is the parent's end, read for what the program shows and written for keys.
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::setenv("TERM", "ansi", 1);
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    SetNonBlocking(master_);
    return true;
}

// Follows the same cursor rule as TestCaller::WaitFor but reads the pty raw, with no telnet
// decoding. A read error other than EAGAIN or EINTR ends the wait with false.
bool RealTelnet::WaitFor(std::string_view text, std::uint32_t ms) {
    long long until = NowMs() + ms;
    for (;;) {
        auto at = screen_.find(text, cursor_);
        if (at != std::string::npos) {
            cursor_ = at + text.size();
            return true;
        }
        long long left = until - NowMs();
        if (left <= 0 || master_ < 0) return false;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100))) > 0) {
            char buf[4096];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) screen_.append(buf, static_cast<std::size_t>(n));
            else if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        }
    }
}

bool RealTelnet::Type(std::string_view keys) {
    // A short write counts as failure, and keys are written as given, with no IAC doubling.
    return master_ >= 0 && ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

std::string RealTelnet::Transcript() const {
    return "---- what the telnet program showed ----\n" + Printable(screen_) + "\n";
}

// A second call does nothing, because pid_ and master_ are reset.
void RealTelnet::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

}  // namespace e2e
