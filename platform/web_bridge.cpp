// The web bridge: a process of its own per browser connection, between it and the
// modem (web_bridge.h).
#include "platform/web_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/modem_core.h"
#include "platform/web_request.h"
#include "platform/web_socket.h"

namespace plat::modem {
namespace {

// The descriptors the bridge keeps, after every other one is closed.
constexpr int kCallerFd = 3, kNotesFd = 4;
// The longest caller address a note carries; DecodeWebNote refuses a note whose NUL comes later
// than one past it, so "A", 64 characters and a NUL make the longest head.
constexpr std::size_t kMaxAddress = 64;
constexpr Ms kLingerMs = 1000;

// Milliseconds left until deadline, zero once it has passed, capped at INT_MAX so the value fits
// poll's timeout.
int Remaining(Ms deadline) {
    const Ms now = Now();
    return now >= deadline ? 0 : static_cast<int>(std::min<Ms>(deadline - now, INT_MAX));
}

bool SendAll(int fd, std::string_view bytes) { return SendWithin(fd, bytes, kWebWriteStallMs); }

// The modem no longer listens (it ended the call, or the node has gone).
bool ModemGone() {
    // poll reports a hang-up or error even though only POLLIN is asked for, so the modem closing
    // its end shows up here.
    pollfd p{kNotesFd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Ends the bridge after the last answer: the modem is let go at once, and the caller
// has a moment to read the answer before the connection closes (closing with his
// bytes unread would reset it and lose the answer).
[[noreturn]] void Finish() {
    ::close(kNotesFd);
    ::shutdown(kCallerFd, SHUT_WR);
    const Ms deadline = Now() + kLingerMs;
    char junk[4096];
    // Reads and discards what the caller still sends until he closes, an error occurs, or the
    // second is up.
    for (int left; (left = Remaining(deadline)) > 0;) {
        pollfd p{kCallerFd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) break;
        const ssize_t n = ::recv(kCallerFd, junk, sizeof junk, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
    }
    ::_exit(0);
}

// Every bridge answer ends the connection, hence Connection: close; Content-Length is the full
// body's even when a HEAD answer leaves the body out.
std::string Headers(int status, std::string_view reason, std::string_view type, std::size_t length) {
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    h += "Content-Type: " + std::string(type) + "\r\n";
    h += "Content-Length: " + std::to_string(length) + "\r\n";
    h += "Cache-Control: no-cache\r\n";
    h += "X-Content-Type-Options: nosniff\r\n";
    h += "X-Frame-Options: DENY\r\n";
    h += "Content-Security-Policy: default-src 'self'; connect-src 'self' ws: wss:; style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data: blob:; frame-ancestors 'none'\r\n";
    h += "Connection: close\r\n\r\n";
    return h;
}

[[noreturn]] void Refuse(int status, std::string_view reason) {
    // The body repeats the status line: 404 gives "404 Not Found\n", 14 bytes.
    const std::string body = std::to_string(status) + " " + std::string(reason) + "\n";
    SendAll(kCallerFd, Headers(status, reason, "text/plain; charset=utf-8", body.size()) + body);
    Finish();
}

// A file of the page: only a regular file that lies inside the folder itself.
[[noreturn]] void ServeFile(const WebBridgeSetup& setup, const web::WebRequest& req) {
    const bool head = req.Method == "HEAD";
    if (req.Target == "/name" || req.Target.starts_with("/name?")) {
        const std::string& body = setup.BoardName;
        SendAll(kCallerFd, Headers(200, "OK", "text/plain; charset=utf-8", body.size()) + (head ? "" : body));
        Finish();
    }
    const std::string rel = web::WebFileFor(req.Target);
    if (rel.empty() || setup.PageDir.empty()) Refuse(404, "Not Found");
    // realpath resolves symlinks and "..", so the check below sees where the file really lies; if
    // either call fails, its string stays empty and the answer is 404.
    char* dirReal = ::realpath(setup.PageDir.c_str(), nullptr);
    char* fileReal = dirReal ? ::realpath((setup.PageDir + "/" + rel).c_str(), nullptr) : nullptr;
    const std::string dir = dirReal ? dirReal : "", file = fileReal ? fileReal : "";
    std::free(dirReal);
    std::free(fileReal);
    // The file must lie strictly below the folder: with dir "/srv/web", "/srv/website/x" fails
    // because file[8] is 'i', not '/', and the folder itself fails on length.
    if (dir.empty() || file.size() <= dir.size() + 1 || file.compare(0, dir.size(), dir) != 0 || file[dir.size()] != '/')
        Refuse(404, "Not Found");
    // O_NOFOLLOW refuses a final symlink put there after realpath ran; O_NONBLOCK keeps a FIFO
    // from blocking the open before S_ISREG rejects it.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) Refuse(404, "Not Found");
    if (!SendAll(kCallerFd, Headers(200, "OK", web::WebContentType(rel), static_cast<std::size_t>(st.st_size))) || head)
        Finish();
    static char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // End of file, a read error or a caller who takes no more output ends the body; Finish
        // then closes.
        if (n <= 0 || !SendAll(kCallerFd, std::string_view(buf, static_cast<std::size_t>(n)))) break;
    }
    Finish();
}

// With TrustProxy, this is the last X-Forwarded-For entry if it parses as an address; otherwise it
// is the socket's peer.
std::string CallerAddress(const WebBridgeSetup& setup, const web::WebRequest& req) {
    if (setup.TrustProxy) {
        std::string forwarded = web::ForwardedAddress(req.ForwardedFor);
        if (!forwarded.empty()) return forwarded;
    }
    return PeerOf(kCallerFd);
}

[[noreturn]] void RunBridge(const WebBridgeSetup& setup) {
    std::string got;
    web::WebRequest req;
    const Ms deadline = Now() + setup.RequestMs;
    for (;;) {
        const auto head = web::ReadWebRequest(got, req);
        if (head == web::WebHead::Done) break;
        if (head == web::WebHead::Bad) Refuse(400, "Bad Request");
        if (head == web::WebHead::TooBig) Refuse(431, "Request Header Fields Too Large");
        const int left = Remaining(deadline);
        // This is checked each round: a spent deadline or a modem that hung up both give 408.
        if (left == 0 || ModemGone()) Refuse(408, "Request Timeout");
        pollfd p[2] = {{kCallerFd, POLLIN, 0}, {kNotesFd, POLLIN, 0}};
        // A timeout or an event on the notes goes back to the checks above without reading.
        if (::poll(p, 2, left) <= 0) continue;
        char buf[4096];
        // The read is capped so got stays within kWebMaxRequest + 1 bytes; ReadWebRequest refuses
        // a head that long before another read is made.
        const ssize_t n = ::recv(kCallerFd, buf, std::min(sizeof buf, web::kWebMaxRequest + 1 - got.size()), MSG_DONTWAIT);
        // The caller closed or failed before his request was whole, so the bridge ends without an
        // answer.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) Finish();
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    if (req.Method != "GET" && req.Method != "HEAD") Refuse(405, "Method Not Allowed");
    if (!web::IsWebSocketRequest(req)) {
        // A request with an Upgrade header that is no valid WebSocket request is refused, not
        // served as a file.
        if (!req.Upgrade.empty()) Refuse(400, "Bad Request");
        ServeFile(setup, req);
    }
    // Only the path counts here, so "/ws?x=1" opens the call too.
    const std::string_view path = std::string_view(req.Target).substr(0, req.Target.find('?'));
    if (path != "/ws") Refuse(404, "Not Found");
    if (req.Method != "GET") Refuse(405, "Method Not Allowed");
    // A page of another site may not open a call in the visitor's name.
    if (req.HasOrigin && !web::SameOrigin(req.Origin, req.Host)) Refuse(403, "Forbidden");
    const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Accept: " + web::WsAcceptKey(req.Key) + "\r\n\r\n";
    if (!SendAll(kCallerFd, answer)) Finish();
    // The call is the modem's from here; the connection stays open with it.
    const std::string note = EncodeWebNote(CallerAddress(setup, req), got.substr(req.HeadSize));
    ::send(kNotesFd, note.data(), note.size(), MSG_NOSIGNAL);
    ::_exit(0);
}

}  // namespace

std::string EncodeWebNote(const std::string& address, const std::string& early) {
    std::string note = "A" + address.substr(0, kMaxAddress);
    note += '\0';
    return note + early.substr(0, kWebNoteMax - note.size());
}

bool DecodeWebNote(std::span<const std::uint8_t> bytes, std::string& address, std::string& early) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto end = text.find('\0');
    if (text.empty() || text[0] != 'A' || end == std::string_view::npos || end > kMaxAddress + 1) return false;
    address.assign(text.substr(1, end - 1));
    early.assign(text.substr(end + 1));
    // Only hex digits, dots and colons pass, the characters of IPv4 and IPv6 text; an empty
    // address passes as well.
    return std::all_of(address.begin(), address.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':'; });
}

bool StartWebBridge(int tcpFd, const WebBridgeSetup& setup, UniqueFd& notes, std::string& error) {
    int ends[2];
    // SOCK_SEQPACKET delivers the note as one message, so the modem gets it whole in one recv.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        error = std::string("cannot start the web line: ") + std::strerror(errno);
        return false;
    }
    UniqueFd ours(ends[0]), theirs(ends[1]);
    // Room for two full notes, so the bridge's one note fits the send buffer.
    const int size = static_cast<int>(kWebNoteMax * 2);
    ::setsockopt(theirs.Get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    pid_t child = ::fork();
    if (child < 0) {
        error = std::string("cannot start the web line: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // Nothing of the node's stays open in it but the connection and the notes (the
        // third descriptor kept is the notes' again, unused).
        const int keep[3] = {tcpFd, theirs.Get(), theirs.Get()};
        BecomeHelper("web-line", keep);
        SetNonBlocking(kCallerFd, true);
        RunBridge(setup);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    SetNonBlocking(ours.Get(), true);
    notes = std::move(ours);
    return true;
}

}  // namespace plat::modem
