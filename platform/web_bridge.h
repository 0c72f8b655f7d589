// Browser callers on the virtual modem ("web:PORT").  The modem takes the caller's
// TCP connection as for telnet and lets a bridge read his HTTP request: a small
// process of its own.  A GET of one of the page's files (the board's WEB folder) is
// answered and the connection closed: the bridge ends and the node goes back to
// waiting.  A WebSocket upgrade on /ws from the page's own origin becomes the call:
// the bridge answers it, tells the modem the caller's address (and hands over what
// the page sent right after its request) and ends; the modem then reads and writes
// the call's frames itself (web_socket.h), so a key and its echo pass no other
// process.
//
// Bounds: the request head must come within kWebRequestMs and kWebMaxRequest bytes;
// only GET (and HEAD) of plain names inside the folder are served, never a listing;
// everything else gets a 4xx answer.  A caller who stops taking an answer for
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

// The longest note the bridge sends.
inline constexpr std::size_t kWebNoteMax = 16 * 1024;

// Starts a bridge on the caller's connection tcpFd (which stays the caller's to
// close); notes is the modem's end of the bridge's notes, which end with the bridge.
// False, with the reason, when no bridge could be started.
bool StartWebBridge(int tcpFd, const WebBridgeSetup& setup, UniqueFd& notes, std::string& error);

// The bridge's one note: the WebSocket is open, the caller calls from address, and
// early is what his page sent after its request (frames, already read).
std::string EncodeWebNote(const std::string& address, const std::string& early);
// False for a note of another form.
bool DecodeWebNote(std::span<const std::uint8_t> bytes, std::string& address, std::string& early);

}  // namespace plat::modem
