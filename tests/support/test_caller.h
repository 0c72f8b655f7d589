// A caller for end-to-end tests: it connects to a node's port on the loopback address,
// speaks telnet the way a common client does (its own small implementation, not the
// board's), waits for texts with time-outs, types keys and lines, runs a transfer
// program (rz, sz) over the call, and keeps a transcript of everything it was shown.
//
//   TestCaller c;
//   ASSERT_TRUE(c.Connect(port)) << c.Transcript();
//   ASSERT_TRUE(c.WaitFor("Welcome")) << c.Transcript();
//   c.TypeLine("bye");
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

class TestCaller {
public:
    // What the Enter key sends: telnet clients differ.
    enum class Enter { CrNul, CrLf, Cr, Lf };

    TestCaller() = default;
    TestCaller(const TestCaller&) = delete;
    TestCaller& operator=(const TestCaller&) = delete;
    ~TestCaller();

    // Connects to 127.0.0.1:port, trying again until ms have passed.  With
    // telnetOptions the client opens with the requests common clients make
    // (DO SUPPRESS-GO-AHEAD, WILL TERMINAL-TYPE, WILL NAWS).
    bool Connect(std::uint16_t port, std::uint32_t ms = 5000, bool telnetOptions = true);
    // A small receive buffer (set before Connect) makes a caller that stops reading
    // fill up quickly.
    void SetReceiveBuffer(int bytes) { rcvBuf_ = bytes; }
    // Ends the call in order (FIN) or abruptly (RST).
    void Hangup();
    void Abort();
    bool Connected() const { return fd_ >= 0 && !closed_; }
    // True when the other side has closed the connection (reads everything waiting).
    bool WaitClosed(std::uint32_t ms = 5000);

    // Waits until `text` appears on the screen after the cursor; the cursor then moves
    // past it.  False on time-out or when the connection ends first.
    bool WaitFor(std::string_view text, std::uint32_t ms = 5000);
    // Reads what arrives for ms milliseconds.
    void Pump(std::uint32_t ms);
    // Everything shown since the connect (telnet commands removed).
    const std::string& Screen() const { return screen_; }
    std::string ScreenAfterCursor() const { return screen_.substr(cursor_); }
    // The screen in printable form, for failure messages.
    std::string Transcript() const;

    void SetEnter(Enter e) { enter_ = e; }
    // How the caller's terminal shows a two-byte UTF-8 character: as one character
    // (a UTF-8 terminal) or as two (one that takes bytes as characters, the default).
    void SetUtf8Terminal(bool on) { utf8_ = on; }
    bool Utf8Terminal() const { return utf8_; }
    bool Type(std::string_view keys);            // data bytes, 0xFF doubled
    bool TypeLine(std::string_view line);        // keys, then Enter
    bool SendRaw(std::string_view bytes);        // bytes as they are, no telnet coding

    // The telnet commands received, in order, as "WILL 1", "DO 0", "DONT 24" ...
    const std::vector<std::string>& Commands() const { return commands_; }
    bool Received(std::string_view command) const;

    // Runs a program here with its standard input and output on the call (telnet
    // coded) until it ends or limitMs pass; returns its exit code (-1: not started or
    // killed by the time limit).
    int RunLocal(const std::vector<std::string>& args, const std::string& workDir, std::uint32_t limitMs);
    // Like RunLocal, but the connection is cut abruptly once `cutAfter` bytes arrived.
    int RunLocalAndCut(const std::vector<std::string>& args, const std::string& workDir, std::uint32_t limitMs,
                       std::size_t cutAfter);

    int Fd() const { return fd_; }

private:
    bool ReadSome(int timeoutMs);
    void Decode(const std::uint8_t* p, std::size_t n, std::string& data);
    void Answer(std::uint8_t verb, std::uint8_t opt);
    bool SendAll(std::string_view bytes);
    int Run(const std::vector<std::string>& args, const std::string& workDir, std::uint32_t limitMs,
            std::size_t cutAfter);

    int fd_ = -1;
    bool closed_ = false;
    int rcvBuf_ = 0;
    Enter enter_ = Enter::CrNul;
    bool utf8_ = false;
    std::string screen_;
    std::size_t cursor_ = 0;
    std::vector<std::string> commands_;
    // Telnet decoder state.
    int state_ = 0;
    std::uint8_t verb_ = 0;
    bool doing_[256] = {};   // options we do
    bool peerDoes_[256] = {};  // options the server does
};

// A real telnet client (the system's telnet program), or another program, on a
// pseudo-terminal.
class RealTelnet {
public:
    ~RealTelnet();
    bool Start(std::uint16_t port, const std::vector<std::string>& extraArgs = {});
    // Any program on the pseudo-terminal (a node whose console it is), started in workDir.
    bool StartProgram(std::vector<std::string> args, const std::string& workDir = "");
    bool WaitFor(std::string_view text, std::uint32_t ms = 5000);
    bool Type(std::string_view keys);
    // Keys, then Enter (CR, as a terminal sends it).
    bool TypeLine(std::string_view line) { return Type(std::string(line) + "\r"); }
    const std::string& Screen() const { return screen_; }
    std::string Transcript() const;
    void Stop();

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::string screen_;
    std::size_t cursor_ = 0;
};

// A free port on 127.0.0.1 (bound for a moment, then released).
std::uint16_t FreePort();
// A file of random bytes.
bool WriteRandomFile(const std::string& path, std::size_t bytes, unsigned seed);
bool SameFile(const std::string& a, const std::string& b);
// Printable form of bytes (\r, \n, \xNN), the last `tail` bytes only.
std::string Printable(std::string_view bytes, std::size_t tail = 4000);

}  // namespace e2e
