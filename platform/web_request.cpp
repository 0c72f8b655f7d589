// The request reader of a "web:" line (web_request.h).
#include "platform/web_request.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace plat::web {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal when ASCII case is ignored: "HOST" matches "Host", and "WebSocket" matches "websocket".
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Strips only spaces and tabs, the blanks HTTP allows around values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Rejects control bytes, space, bytes above 126 and HTTP separators, so a method or header name
// such as "X Y" or "a/b" fails.
bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || std::string_view("()<>@,;:\\\"/[]?={}").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A single path segment of letters, digits, '.', '-' and '_', with no leading dot, so ".", ".."
// and hidden files are never names.
bool PlainName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

// Looks for word in a comma-separated list, ignoring case: "keep-alive, Upgrade" has "upgrade".
bool HasWord(std::string_view list, std::string_view word) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (SameWord(Trim(list.substr(0, comma)), word)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

WebHead ReadWebRequest(std::string_view bytes, WebRequest& req) {
    // Reset on every call, because the bridge calls again with more bytes until the result is
    // Done.
    req = WebRequest{};
    // A request starts with its method's letters: anything else (a TLS hello on the
    // plain port, say) is refused at once, without waiting for the rest.
    if (!bytes.empty() && (bytes[0] < 'A' || bytes[0] > 'Z')) return WebHead::Bad;
    const auto end = bytes.find("\r\n\r\n");
    // With no blank line yet, more is needed, unless kWebMaxRequest bytes have already come
    // without one.
    if (end == std::string_view::npos) return bytes.size() >= kWebMaxRequest ? WebHead::TooBig : WebHead::NeedMore;
    if (end + 4 > kWebMaxRequest) return WebHead::TooBig;
    req.HeadSize = end + 4;
    // The last header's CRLF stays, so every line ends in one and takeLine always finds it.
    std::string_view head = bytes.substr(0, end + 2);
    auto takeLine = [&head]() {
        const auto eol = head.find("\r\n");
        std::string_view line = head.substr(0, eol);
        head.remove_prefix(eol + 2);
        return line;
    };
    // The request line: METHOD SP target SP HTTP/1.x
    std::string_view line = takeLine();
    const auto sp1 = line.find(' ');
    const auto sp2 = line.find(' ', sp1 == std::string_view::npos ? sp1 : sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos) return WebHead::Bad;
    const std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                           version = line.substr(sp2 + 1);
    if (!IsToken(method) || target.empty() || (version != "HTTP/1.1" && version != "HTTP/1.0")) return WebHead::Bad;
    // The target must be printable ASCII without spaces; it is checked further only when a file is
    // looked up.
    for (char c : target)
        if (static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) >= 127) return WebHead::Bad;
    req.Method = method;
    req.Target = target;
    bool hostSeen = false;
    std::size_t count = 0;
    while (!head.empty()) {
        line = takeLine();
        // At most kWebMaxHeaders header lines are read; more counts as too big, not as bad.
        if (++count > kWebMaxHeaders) return WebHead::TooBig;
        const auto colon = line.find(':');
        // A name must be a token, so a folded line that starts with a blank is refused.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return WebHead::Bad;
        const std::string_view name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
        for (char c : value)
            if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127) return WebHead::Bad;
        if (SameWord(name, "Host")) {
            // A second Host header is refused, so the origin check has only one host to compare
            // with.
            if (hostSeen) return WebHead::Bad;
            hostSeen = true;
            req.Host = value;
        } else if (SameWord(name, "Origin")) {
            // HasOrigin is kept apart from the value, so an empty Origin header still counts and
            // then fails SameOrigin.
            req.HasOrigin = true;
            req.Origin = value;
        } else if (SameWord(name, "Upgrade")) {
            req.Upgrade = value;
        } else if (SameWord(name, "Connection")) {
            req.Connection = value;
        } else if (SameWord(name, "Sec-WebSocket-Key")) {
            req.Key = value;
        } else if (SameWord(name, "Sec-WebSocket-Version")) {
            req.Version = value;
        } else if (SameWord(name, "X-Forwarded-For")) {
            // Several headers count as one list.
            if (!req.ForwardedFor.empty()) req.ForwardedFor += ',';
            req.ForwardedFor += value;
        }
    }
    return WebHead::Done;
}

// Maps a target to a file name: "/css/site.css?v=2" gives "css/site.css" and "/" gives
// "index.html"; a bad escape, or any segment that is not a plain name, gives an empty string.
std::string WebFileFor(std::string_view target) {
    if (target.empty() || target.front() != '/') return {};
    target = target.substr(0, target.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            path += target[i];
            continue;
        }
        // An escape needs two hex digits after '%', so a target with "%4" at its end or with "%zz"
        // is refused.
        if (i + 2 >= target.size() || HexValue(target[i + 1]) < 0 || HexValue(target[i + 2]) < 0) return {};
        path += static_cast<char>(HexValue(target[i + 1]) * 16 + HexValue(target[i + 2]));
        i += 2;
    }
    if (path == "/") return "index.html";
    // Segments are checked after decoding, so "%2e%2e" is refused as "..", and "/a//b" and "/dir/"
    // fail on their empty segment.
    std::string_view rest = std::string_view(path).substr(1);
    while (true) {
        const auto slash = rest.find('/');
        if (!PlainName(rest.substr(0, slash))) return {};
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return path.substr(1);
}

// Compares what follows the scheme with the Host header, ignoring case, so ports must match as
// written and an origin that has a path fails.
bool SameOrigin(std::string_view origin, std::string_view host) {
    std::string_view rest;
    if (origin.starts_with("http://")) rest = origin.substr(7);
    else if (origin.starts_with("https://")) rest = origin.substr(8);
    else return false;
    return !host.empty() && SameWord(rest, host);
}

std::string ForwardedAddress(std::string_view header) {
    const auto comma = header.rfind(',');
    std::string last(Trim(comma == std::string_view::npos ? header : header.substr(comma + 1)));
    unsigned char buf[16];
    if (::inet_pton(AF_INET, last.c_str(), buf) == 1 || ::inet_pton(AF_INET6, last.c_str(), buf) == 1) return last;
    return {};
}

// The type comes from the extension after the last dot, ignoring case; any other extension, or
// none, gives application/octet-stream.
std::string_view WebContentType(std::string_view path) {
    const auto dot = path.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    if (SameWord(ext, "html") || SameWord(ext, "htm")) return "text/html; charset=utf-8";
    if (SameWord(ext, "js")) return "text/javascript; charset=utf-8";
    if (SameWord(ext, "css")) return "text/css; charset=utf-8";
    if (SameWord(ext, "png")) return "image/png";
    if (SameWord(ext, "ico")) return "image/x-icon";
    if (SameWord(ext, "svg")) return "image/svg+xml";
    if (SameWord(ext, "txt")) return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// Needs an Upgrade of websocket, upgrade in the Connection list, a non-empty key, and a version of
// exactly "13".
bool IsWebSocketRequest(const WebRequest& req) {
    return SameWord(req.Upgrade, "websocket") && HasWord(req.Connection, "upgrade") && !req.Key.empty() &&
           req.Version == "13";
}

}  // namespace plat::web
