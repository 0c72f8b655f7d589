// The small HTTP/1.1 request reader of a "web:" line: the request head a browser
// sends for the board's page, its files and the call's WebSocket upgrade, and what
// of it names a file.  Kept apart from any socket so that it can be tested and
// fuzzed alone.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plat::web {

// The longest request head taken; a longer one is refused.
inline constexpr std::size_t kWebMaxRequest = 8192;
inline constexpr std::size_t kWebMaxHeaders = 64;

struct WebRequest {
    std::string Method;
    std::string Target;
    std::string Host;
    std::string Origin;
    bool HasOrigin = false;
    std::string Upgrade;     // "websocket" for a call
    std::string Connection;  // holds "upgrade" for a call
    std::string Key;         // Sec-WebSocket-Key
    std::string Version;     // Sec-WebSocket-Version
    std::string ForwardedFor;
    std::size_t HeadSize = 0;  // bytes of the head, its empty line included
};

enum class WebHead { NeedMore, Done, Bad, TooBig };

// Reads the request head from the bytes received so far.  NeedMore until its empty
// line has come; Bad for a head that is no HTTP/1.x request (one that does not start
// with a capital letter, as a method does, is refused on its first byte; a header without a
// name, folded lines, two Host headers, control bytes); TooBig past kWebMaxRequest
// bytes or kWebMaxHeaders headers.
WebHead ReadWebRequest(std::string_view bytes, WebRequest& req);

// The file a request target names in the page's folder, as a relative path of plain
// names ("/" is "index.html"; a query is ignored; %XX is decoded first).  Empty when
// it names nothing there: a path that climbs out, a hidden name, a name with other
// than letters, digits, '.', '-' and '_', an absolute URL.
std::string WebFileFor(std::string_view target);

// True when origin (as a browser sends it: "https://host:port") names the same host
// and port as the request's Host header.
bool SameOrigin(std::string_view origin, std::string_view host);

// The address a trusted proxy put last into X-Forwarded-For (the one it saw), in
// numbers; empty when it holds no IPv4 or IPv6 address there.
std::string ForwardedAddress(std::string_view header);

// The Content-Type for a file of the page.
std::string_view WebContentType(std::string_view path);

// True when the request asks for a WebSocket (Upgrade: websocket, Connection holds
// upgrade, a key and version 13).
bool IsWebSocketRequest(const WebRequest& req);

}  // namespace plat::web
