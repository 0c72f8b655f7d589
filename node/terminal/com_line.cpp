/*
 * Wraps the caller's line. ComOpen opens the port named by the node config and sets the remote
 * flag, and every routine here that sends, reads or drives the line does so only while that flag
 * is on. Waits go through plat::WaitForInput on the line's and the console's descriptors, with
 * pauses taken from the configured response time.
 */
#include "node/terminal/com_line.h"

#include <algorithm>

#include "node/control/node_state.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/line_charset.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/stop_request.h"
#include "platform/wait.h"

namespace node {
namespace {
int LineFd() {
    plat::Line* line = PortLine();
    return line ? line->PollFd() : -1;
}
}  // namespace

// -1 when the call is local or no line is open; that -1 is handed to WaitForInput as it is.
int CallerInputFd() { return ComFlagSet(RemoteOn) ? LineFd() : -1; }

// At least 10 ms: a response time of 5 gives 10, of 25 gives 25.
std::uint32_t PollPause() { return std::max<std::uint32_t>(MainCfg.ResponseTime, 10); }

// A hundred pauses: a pause of 10 ms gives a look at the call every 1000 ms.
std::uint32_t WatchInterval() { return PollPause() * 100; }

void WaitForKeys(std::uint32_t ms) {
    // A key already waiting at the console ends the wait before it starts.
    if (plat::ConsoleKeyReady()) return;
    plat::WaitForInput({CallerInputFd(), plat::ConsoleInputFd()}, ms);
}

bool ComOpen() {
    TermTrace("ZCom.ComOpen");
    TypeAhead.clear();
    // Port 0 is a local node: no port opens, and the open counts as a success.
    if (NodeCfg.ComPort == 0) {
        SetComFlag(RemoteOn, false);
        return true;
    }
    if (NodeCfg.ComPort == 5 && NodeCfg.IODevice.len > NodeCfg.IODevice.capacity) {
        // Written past its field by some other tool: what the field holds is a cut name
        // ("tcp:127.0.0.1:23" of "tcp:127.0.0.1:2323"), which must not open a wrong port.
        std::string held = NodeCfg.IODevice.str();
        held.resize(std::min(held.size(), held.find('\0')));
        TermLog("Error: IODevice names " + std::to_string(NodeCfg.IODevice.len) + " characters, its field holds " +
                std::to_string(NodeCfg.IODevice.capacity) + ": \"" + held + "\" is cut");
        SetComFlag(RemoteOn, false);
        return false;
    }
    const std::string device = ComDeviceName();
    bool ok = false;
    // Up to five attempts are made before the line counts as not open.
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) ok = PortOpen(device, NodeCfg.InitBaud);
    SetComFlag(RemoteOn, ok);
    return ok;
}

std::string ComDeviceName() {
    // Port 5 is named by IODevice; any other number n gives "COMn", e.g. "COM2".
    return NodeCfg.ComPort == 5 ? NodeCfg.IODevice.str() : "COM" + std::to_string(NodeCfg.ComPort);
}

void ComClose(bool dropDtr) {
    TermTrace("ZCom.ComClose");
    if (!ComFlagSet(RemoteOn)) return;
    PortClose(dropDtr);
    SetComFlag(RemoteOn, false);
}

void ComPut(std::string_view s) {
    TermTrace("ZCom.ComPut");
    // Text is converted to the line's character set; a local node sends nothing.
    if (ComFlagSet(RemoteOn)) PortSend(ToLineCharset(s));
}

void ComPutln(std::string_view s) {
    TermTrace("ZCom.ComPutln");
    if (ComFlagSet(RemoteOn)) PortSend(ToLineCharset(s) + "\r\n");
}

void ComSetBaud(std::uint16_t baud) {
    TermTrace("ZCom.ComSetBaud");
    PortSetBaud(baud);
}

void ComSwapDTR() {
    TermTrace("ZCom.ComSwapDTR");
    if (!ComFlagSet(RemoteOn)) return;
    // DTR is dropped for one second, then raised again.
    PortSetDTR(false);
    plat::SleepMs(1000);
    PortSetDTR(true);
}

void ComWait2Sent() { TermTrace("ZCom.ComWait2Sent"); }

// A stop asked of the node (SIGTERM) ends the call as a lost carrier does.
bool ComCarrier() { return !plat::StopRequested() && (!ComFlagSet(RemoteOn) || PortCarrier()); }

bool ComReadByte(std::uint8_t& b) { return ComFlagSet(RemoteOn) && PortReadByte(b); }

bool ComWaitByte(std::uint32_t limitMs, std::uint8_t& b) {
    if (!ComFlagSet(RemoteOn)) return false;
    std::uint32_t start = plat::NowMs();
    for (;;) {
        if (PortReadByte(b)) return true;
        std::uint32_t spent = plat::ElapsedMs(start);
        // Each wait lasts the poll pause or the time still left, whichever is shorter.
        if (spent >= limitMs) return false;
        plat::WaitForInput({LineFd()}, std::min(PollPause(), limitMs - spent));
    }
}

std::uint32_t ComRoundTripUs() {
    const plat::Line* line = PortLine();
    return line ? line->RoundTripUs() : 0;
}

std::string ComReadAll() {
    // Reads only what is already waiting, at most 255 bytes per call.
    std::string s;
    std::uint8_t b = 0;
    while (ComFlagSet(RemoteOn) && s.size() < 255 && ComReadByte(b)) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace node
