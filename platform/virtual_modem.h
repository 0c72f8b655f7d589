// The virtual modem: a line that plays a Hayes modem in front of a TCP listener, so
// the node's modem dialogue (init, RING, answer, CONNECT, hang-up, dial) runs
// unchanged for telnet and TCP callers.
//
//   AT command lines     "OK" (ATZ, AT&F, ATEn, ATS0=n, ATHn and any other AT line);
//                        ATS0=n with n > 0 answers by itself after n rings
//   waiting (on hook)    takes callers from the port's listening socket, which all
//                        nodes of the port share (ShareDir); a caller no node takes
//                        within five seconds gets the busy text
//   a caller connects    "RING" every RingIntervalMs until answered or the caller leaves
//   ATA                  "CONNECT <InitBaud>", carrier up while the connection is open
//   DTR dropped, ATH0    the call ends, "NO CARRIER"; a caller leaving also gives it.
//                        What the caller sent and the node did not read is dropped;
//                        until DTR is dropped and raised again (the node's reset), what
//                        the node writes is no command; the next caller is taken once
//                        the node has written its modem set-up after that
//   ATH1                 off hook: busy, nobody is taken
//   ATDT host:port       dials out: "CONNECT <InitBaud>", "BUSY" (refused) or "NO CARRIER"
//                        (a plain TCP call, on an "ssh:" line too)
//   an SSH caller        rings once he is in (ssh_bridge.h); until then he is no call
//   a browser caller     rings once his page has opened its WebSocket (web_bridge.h);
//                        a request for a file of the page is answered meanwhile and
//                        the line goes back to waiting
//
// Close() without dropping DTR keeps the call, as a modem does while a door runs,
// even when the line object is dropped: the next line made for the same device name
// in this process takes the call over.  Handover() gives the connection to an
// external program, on the closed line or on such a new one (process.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/line.h"

namespace plat {

struct VirtualModemOptions {
    std::uint32_t RingIntervalMs = 3000;  // the node resets its ring count after 5 s of silence
    std::uint32_t DialTimeoutMs = 30000;
    std::uint32_t WriteStallMs = 60000;   // a caller that takes no output this long is hung up
    // The board's work directory, where the nodes of one port share its listening
    // socket (line_keeper.cpp).  Empty: this line listens on a socket of its own.
    std::string ShareDir;
    // For "ssh:" lines: the board's host key (made when missing) and how long a caller
    // may take to authenticate.
    std::string HostKeyFile;
    std::uint32_t LoginWaitMs = 180000;
    std::uint32_t KeyExchangeMs = 10000;
    // For "web:" lines: the folder of the board's page, the board's name for its
    // title (UTF-8), and whether a proxy in front tells the caller's address.
    std::string PageDir;
    std::string BoardName;
    bool TrustProxy = false;
};


// The text a caller gets who reached a node that has just become busy.
inline constexpr std::string_view kVirtualModemBusyText =
    "\r\nAll lines are busy at the moment, please call again later.\r\n";

// "telnet:PORT", "tcp:PORT", "ssh:PORT", "web:PORT", or one of them as
// "PREFIX:HOST:PORT", the prefix in any case.  An "ssh:" line serves SSH callers
// (ssh_bridge.h), a "web:" line browsers (web_bridge.h); both carry their callers'
// bytes as a "tcp:" line does.  HOST is what the
// system resolver knows (a name from /etc/hosts, an address,
// also a short IPv4 form such as "127.1", an IPv6 address in brackets); the line
// listens on its first address.  A host that does not resolve fails at Open(), with
// the reason in LastError().  Null for a name of another form.
bool IsVirtualModemName(std::string_view ioDevice);
// For a node that no longer takes callers on ioDevice (its line was closed for good):
// its share of the port's listening socket in shareDir is given up.
void LeaveVirtualModemPort(const std::string& ioDevice, const std::string& shareDir);
std::unique_ptr<Line> MakeVirtualModemLine(const std::string& ioDevice, std::uint32_t initBaud);
std::unique_ptr<Line> MakeVirtualModemLine(const std::string& ioDevice, std::uint32_t initBaud,
                                           const VirtualModemOptions& options);

}  // namespace plat
