#include "node/terminal/port.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/terminal/local_console.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/virtual_modem.h"
#include "platform/wait.h"

namespace node {
namespace {

std::unique_ptr<plat::Line> g_line;

// Output gathered for the caller while the node prints a whole piece (a message, or
// the messages a caller reads on with Enter): it goes out when the piece ends, when
// the node waits (for a key, a pause, another node's file), when it grows past
// kGatherMax, when it has waited longer than kGatherMs (seen at the next write or
// look at the line), and before anything else is done with the line.  Outside such a piece,
// and on a line with no descriptor to wait on (none the node's waits can see),
// every write goes out at once.
constexpr std::size_t kGatherMax = 4096;
constexpr std::uint32_t kGatherMs = 20;
std::string g_gathered;
std::uint32_t g_gatheredSince = 0;
int g_gatherDepth = 0;
// The last read found the line empty: until its descriptor shows input, reading
// again would find nothing either.  Any other use of the line may take in what
// waits (into the line's own buffer), so it clears this.
bool g_drained = false;
// The carrier as the line last told it.
bool g_carrier = false;
// The caller's page length is his window's height (his own setting is 0 and his
// program tells the window).
bool g_pageByWindow = false;

// Output is gathered and has waited less than kGatherMs; output that waited longer
// is sent now.
bool FreshOutputHeld() {
    if (g_gathered.empty()) return false;
    if (plat::ElapsedMs(g_gatheredSince) < kGatherMs) return true;
    PortFlush();
    return false;
}

long WriteNow(std::span<const std::uint8_t> bytes) {
    g_drained = false;
    long n = g_line->Write(bytes);
    return n < 0 ? 0 : n;
}

std::unique_ptr<plat::Line> MakePortLine(std::string_view device, std::uint32_t baud) {
    std::string name(device);
    std::string upper = luma::UpCase(name);
    if (upper.size() > 3 && upper.compare(0, 3, "COM") == 0 &&
        upper.find_first_not_of("0123456789", 3) == std::string::npos)
        return plat::MakeLine(std::stoi(upper.substr(3, 4)), "", baud);
    // The nodes of a board that name one network port share its listening socket
    // through the board's work directory; an SSH caller has the board's login wait to
    // authenticate in.
    plat::LineBoard board;
    board.ShareDir = SystemPaths.WorkDir.str();
    board.HostKeyFile = SshHostKeyFile();
    board.LoginWaitMs = std::max<std::uint32_t>(30, MainCfg.InactivityTime) * 1000u;
    // A browser caller gets the board's page from its WEB folder, titled with its name.
    board.PageDir = SystemDir + "/WEB";
    for (char c : MainCfg.BoardName.view()) plat::AppendUtf8(board.BoardName, static_cast<std::uint8_t>(c));
    board.TrustProxy = MainCfg.WebTrustProxy == 1;
    return plat::MakeLine(5, name, baud, board);
}

// A device name that is part of the word PIPE is no device to open.
bool IsPipeName(std::string_view name) {
    return std::string_view("PIPE").find(luma::UpCase(name)) != std::string_view::npos;
}

void LogError(const char* what, int number) { TermLog(std::string(what) + std::to_string(number)); }

}  // namespace

bool PortIsOpen = false;
std::unique_ptr<plat::Line> (*PortLineFactory)(std::string_view, std::uint32_t) = MakePortLine;

plat::Line* PortLine() {
    // Whoever takes the line itself finds everything printed before already sent.
    PortFlush();
    g_drained = false;
    return PortIsOpen ? g_line.get() : nullptr;
}

bool PortOpen(std::string_view device, std::uint32_t baud) {
    device = device.substr(0, 16);
    if (IsPipeName(device)) return false;
    if (PortIsOpen) PortClose(false);
    g_line = PortLineFactory(device, baud);
    g_drained = false;
    if (!g_line || !g_line->Open()) {
        int number = g_line ? g_line->LastErrorNumber() : ENODEV;
        ConWrite("\r\n");
        ConWriteln("Error: Unable to open COM port");
        LogError("Error: Unable to open COM port: ", number);
        // A network line says why: a name that is no line, or a host that does not resolve.
        if (plat::IsVirtualModemName(device)) {
            if (!g_line)
                TermLog("Error: \"" + std::string(device) +
                        "\" is no network line: telnet:PORT, tcp:PORT, ssh:PORT, web:PORT or PREFIX:HOST:PORT");
            else if (!g_line->LastError().empty())
                TermLog("Error: " + g_line->LastError());
        }
        g_line.reset();
        return false;
    }
    PortIsOpen = true;
    if (!g_line->SetLineControl()) LogError("Error: Unable to set line characteristics: ", g_line->LastErrorNumber());
    PortSetBaud(static_cast<std::uint16_t>(baud));
    PortSetDTR(true);
    if (!g_line->ReadDeviceConfig()) LogError("Error: Unable to read device config block: ", g_line->LastErrorNumber());
    if (!g_line->WriteDeviceConfig())
        LogError("Error: Unable to write device config block: ", g_line->LastErrorNumber());
    return true;
}

void PortFlush() {
    if (!PortIsOpen || g_gathered.empty()) return;
    std::string out;
    out.swap(g_gathered);
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
    // A line that takes less at once gets the rest as it drains.
    std::size_t done = 0;
    for (int stalls = 0; done < bytes.size();) {
        const long n = WriteNow(bytes.subspan(done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            stalls = 0;
            continue;
        }
        if (++stalls >= 100 || !g_line->Carrier()) break;
        plat::SleepMs(10);
    }
}

OutputGathering::OutputGathering() { ++g_gatherDepth; }

OutputGathering::~OutputGathering() {
    if (--g_gatherDepth == 0) PortFlush();
}

void PortSetBaud(std::uint16_t baud) {
    if (!PortIsOpen) return;
    PortFlush();
    g_drained = false;
    if (!g_line->SetSpeed(baud)) LogError("Error: Unable to set baud rate: ", g_line->LastErrorNumber());
}

void PortSetDTR(bool on) {
    PortFlush();
    g_drained = false;
    if (PortIsOpen) g_line->SetDtr(on);
}

void PortClose(bool dropDtr) {
    if (!PortIsOpen) return;
    PortFlush();
    if (dropDtr) PortSetDTR(false);
    g_line->Close();
    g_gathered.clear();
    g_drained = false;
    g_line.reset();
    PortIsOpen = false;
}

void PortLeave(std::string_view device) {
    const std::string name(device.substr(0, 16));
    if (plat::IsVirtualModemName(name)) plat::LeaveVirtualModemPort(name, SystemPaths.WorkDir.str());
}

void PortSendByte(std::uint8_t b) { PortWrite(std::span(&b, 1)); }

bool PortReadByte(std::uint8_t& b) { return PortRead(std::span(&b, 1)) == 1; }

void PortSend(std::string_view s) {
    PortWrite(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

long PortWrite(std::span<const std::uint8_t> bytes) {
    if (!PortIsOpen || bytes.empty()) return 0;
    if (g_gatherDepth == 0 || g_line->PollFd() < 0) {
        PortFlush();
        return WriteNow(bytes);
    }
    if (g_gathered.empty()) g_gatheredSince = plat::NowMs();
    g_gathered.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (g_gathered.size() >= kGatherMax || plat::ElapsedMs(g_gatheredSince) >= kGatherMs) PortFlush();
    return static_cast<long>(bytes.size());
}

long PortRead(std::span<std::uint8_t> into) {
    if (!PortIsOpen || into.empty()) return 0;
    long n = g_line->Read(into);
    g_drained = n <= 0;
    return n < 0 ? 0 : n;
}

long PortWriteWait(std::span<const std::uint8_t> bytes, std::uint32_t limitSeconds) {
    PortFlush();
    std::size_t done = 0;
    std::uint32_t start = plat::NowMs();
    while (PortIsOpen && done < bytes.size()) {
        done += static_cast<std::size_t>(WriteNow(bytes.subspan(done)));
        if (done >= bytes.size() || plat::ElapsedMs(start) > limitSeconds * 1000u) break;
        plat::SleepMs(10);
    }
    return static_cast<long>(done);
}

long PortReadWait(std::span<std::uint8_t> into, std::uint32_t limitSeconds) {
    PortFlush();
    std::size_t done = 0;
    std::uint32_t start = plat::NowMs();
    while (PortIsOpen && done < into.size()) {
        done += static_cast<std::size_t>(PortRead(into.subspan(done)));
        if (done >= into.size() || plat::ElapsedMs(start) > limitSeconds * 1000u) break;
        // A caller who has gone sends nothing more.
        if (!g_line->Carrier()) break;
        plat::WaitForInput({g_line->PollFd()}, 100);
    }
    return static_cast<long>(done);
}

bool PortInputMayWait() {
    if (!PortIsOpen) return false;
    // While output is held, a line found empty is not looked at again: the caller's
    // keys are looked for when the output goes, at the latest after kGatherMs.  Keys
    // typed ahead are read on without sending it.
    if (FreshOutputHeld()) return !g_drained;
    const int fd = g_line->PollFd();
    return !g_drained || fd < 0 || plat::InputWaiting(fd);
}

bool PortCarrier() {
    // The same for the carrier: what a gathered piece holds has not been sent, so the
    // answer of the last look stands until it goes.
    if (PortIsOpen && FreshOutputHeld()) return g_carrier;
    g_drained = false;
    g_carrier = PortIsOpen && g_line->Carrier();
    // A caller who pages by his window follows its changes.
    if (!g_carrier) {
        g_pageByWindow = false;
    } else if (g_pageByWindow) {
        if (const std::uint16_t rows = g_line->Window().Rows; rows > 0) ScreenLength = rows;
    }
    return g_carrier;
}

std::string PortPeerAddress() { return PortIsOpen ? g_line->PeerAddress() : std::string(); }

plat::CallerLogin PortTakeCallerLogin() { return PortIsOpen ? g_line->TakeCallerLogin() : plat::CallerLogin{}; }

plat::WindowSize PortWindow() { return PortIsOpen ? g_line->Window() : plat::WindowSize{}; }

void UseScreenLength(std::uint16_t setting) {
    const std::uint16_t rows = PortWindow().Rows;
    g_pageByWindow = setting == 0 && rows > 0;
    ScreenLength = g_pageByWindow ? rows : setting;
}

std::string SshHostKeyFile() { return SystemPaths.MainDir.str() + "/SSHHOST.KEY"; }

void Sleep(std::uint32_t milliseconds) {
    PortFlush();
    plat::SleepMs(milliseconds);
}
void SleepCs(std::uint32_t hundredths) { Sleep(hundredths * 10); }

}  // namespace node
