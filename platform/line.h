// A node's line to its caller: a serial port, a pseudo-terminal, or the virtual
// modem in front of a TCP listener.  The port and line routines of the terminal
// layer talk to a Line and never to the operating system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace plat {

class TelnetCodec;
namespace web {
class WsCodec;
}

// What an external program is given when the node hands it the line (process.h):
// the descriptor of the device or connection, and for a telnet connection the coder
// its bytes pass through (for a browser's call, the WebSocket's).  Fd -1: this line
// cannot be handed over.
struct LineHandover {
    int Fd = -1;
    TelnetCodec* Telnet = nullptr;
    web::WsCodec* Web = nullptr;
};

// What the caller of a line that authenticates its callers (SSH) gave: Given once he
// is in; Name and Password empty when he gave none.
struct CallerLogin {
    bool Given = false;
    std::string Name;
    std::string Password;
};

// The caller's window in characters (0: not known).
struct WindowSize {
    std::uint16_t Columns = 0;
    std::uint16_t Rows = 0;
};

class Line {
public:
    virtual ~Line() = default;

    // Opens the device; false (with a reason in LastError()) when it cannot be opened.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Programming steps of a serial port after Open(), each reported on its own
    // so the caller can log what failed and go on: the character frame (8N1), and
    // reading and writing back the port's settings with the handshake (RTS/CTS,
    // non-blocking reads).  Lines without such settings accept them all.
    virtual bool SetLineControl() { return true; }
    virtual bool ReadDeviceConfig() { return true; }
    virtual bool WriteDeviceConfig() { return true; }

    // Line speed in bits per second (8N1).  Lines without a speed ignore it.
    virtual bool SetSpeed(std::uint32_t bps) = 0;
    // Data terminal ready: dropping it hangs a modem up.
    virtual void SetDtr(bool up) = 0;
    // Carrier detect: a caller is connected.
    virtual bool Carrier() = 0;

    // Non-blocking: returns the number of bytes read (0 when nothing waits), -1 on error.
    virtual long Read(std::span<std::uint8_t> into) = 0;
    // Writes all of the bytes unless the line fails; returns the count written, -1 on error.
    virtual long Write(std::span<const std::uint8_t> bytes) = 0;
    // Waits until input is available or ms milliseconds have passed; true when input waits.
    virtual bool WaitInput(std::uint32_t ms) = 0;
    // Bytes written but not yet sent (0 when the line cannot tell).
    virtual std::size_t OutputPending() { return 0; }
    // The descriptor to poll for input, -1 when there is none.
    virtual int PollFd() const = 0;
    // The line for an external program.  Asked after Close() without dropping DTR, so a
    // line that keeps its call while closed answers here.
    virtual LineHandover Handover() { return {}; }
    // Where the caller of a network line calls from ("192.0.2.7", "2001:db8::7"); empty
    // when the line cannot tell or no call is up.
    virtual std::string PeerAddress() const { return {}; }
    // The login the caller gave the line, once: the password is forgotten after.
    virtual CallerLogin TakeCallerLogin() { return {}; }
    // The caller's window as his program last told it.
    virtual WindowSize Window() const { return {}; }
    // How long a byte takes to the caller and back on a network call, as the connection
    // has measured it (its smoothed round trip and four times its variation), in
    // microseconds; 0 when the line cannot tell (a serial line, no call up).
    virtual std::uint32_t RoundTripUs() const { return 0; }

    const std::string& LastError() const { return lastError_; }
    // The system error number of the last failure (0 when there is none).
    int LastErrorNumber() const { return lastErrorNumber_; }

protected:
    std::string lastError_;
    int lastErrorNumber_ = 0;
};

// What a network line needs to know of its board.
struct LineBoard {
    // Where the nodes of a board share the listening socket of a network port (the
    // board's work directory); empty, a network line listens on its own.
    std::string ShareDir;
    // The board's SSH host key, made when it is missing.
    std::string HostKeyFile;
    // How long an SSH caller may take to authenticate.
    std::uint32_t LoginWaitMs = 180000;
    // For browser callers: the board's page folder, its name (UTF-8) for the page's
    // title, and whether the proxy in front is trusted to tell the caller's address.
    std::string PageDir;
    std::string BoardName;
    bool TrustProxy = false;
};

// Makes the line a node configuration names: ComPort 1..4 is /dev/ttyS0..3; ComPort 5
// takes IODevice, a device path or "telnet:PORT", "tcp:PORT", "ssh:PORT", "web:PORT",
// "telnet:HOST:PORT".  Returns null for ComPort 0 (local only) and for a name it does
// not understand.
std::unique_ptr<Line> MakeLine(int comPort, const std::string& ioDevice, std::uint32_t initBaud,
                               const LineBoard& board = {});

}  // namespace plat
