// Browser callers on the virtual modem ("web:PORT").  The modem takes the caller's
// TCP connection as for telnet and hands it to a bridge: a small process of its own
// that reads one HTTP request.  A GET of one of the page's files (the board's WEB
// folder) is answered and the connection closed: the bridge ends and the node goes
// back to waiting.  A WebSocket upgrade on /ws from the page's own origin becomes the
// call: the bridge tells the modem the caller's address and from then on carries the
// caller's frames to the modem as a plain byte stream and the modem's bytes back as
// binary frames, so that everything after it (the modem dialogue, the node, programs
// handed the line) sees a line as it sees a "tcp:" one.
//
// Bounds: the request head must come within kWebRequestMs and kWebMaxRequest bytes;
// only GET (and HEAD) of plain names inside the folder are served, never a listing;
// everything else gets a 4xx answer.  A caller who stops taking output for
// kWebWriteStallMs is cut off.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/fd.h"

namespace plat::modem {

inline constexpr std::uint32_t kWebRequestMs = 2000;
inline constexpr std::uint32_t kWebWriteStallMs = 60000;

struct WebBridgeSetup {
    std::string PageDir;     // the board's WEB folder
    std::string BoardName;   // UTF-8, for the page's title (GET /name)
    bool TrustProxy = false;  // take the caller's address from X-Forwarded-For
    std::uint32_t RequestMs = kWebRequestMs;
};

// The modem's ends of a bridge: the call's bytes both ways, and the bridge's notes.
struct WebBridge {
    UniqueFd Data;
    UniqueFd Notes;
};

// Starts a bridge on the caller's connection tcpFd (which stays the caller's to
// close).  False, with the reason, when no bridge could be started.
bool StartWebBridge(int tcpFd, const WebBridgeSetup& setup, WebBridge& out, std::string& error);

// The bridge's one note: the caller is on (a WebSocket is open), from this address.
std::string EncodeWebNote(const std::string& address);
// False for a note of another form.
bool DecodeWebNote(std::span<const std::uint8_t> bytes, std::string& address);

}  // namespace plat::modem
