// The virtual modem's side of a browser call: the caller's connection goes to a
// bridge (web_bridge.h) for his request; once it has opened the WebSocket, the call
// rings and its frames are read and written here (web_socket.h).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/modem_core.h"
#include "platform/web_bridge.h"

namespace plat::modem {

bool ModemCore::StartWebCall(int fd, Ms now) {
    UniqueFd caller(fd);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    WebBridgeSetup setup;
    setup.PageDir = opt_.PageDir;
    setup.BoardName = opt_.BoardName;
    setup.TrustProxy = opt_.TrustProxy;
    UniqueFd notes;
    if (!StartWebBridge(caller.Get(), setup, notes, lastError_)) return false;
    peer_ = PeerOf(caller.Get());
    // The connection stays here, unread, while the bridge reads the request.
    conn_ = std::move(caller);
    notes_ = std::move(notes);
    Watch(notes_.Get(), EPOLLIN);
    answers_.clear();
    codec_.reset();
    ws_.reset();
    webIn_ = false;
    webEarly_.clear();
    state_ = CallState::Securing;
    // The bridge ends a caller who is too slow; should it not, the modem does.
    secureDeadline_ = now + setup.RequestMs + 3000;
    return true;
}

bool ModemCore::ReadWebNotes() {
    std::uint8_t buf[kWebNoteMax];
    for (;;) {
        ssize_t n = ::recv(notes_.Get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) return false;
        std::string address;
        if (!DecodeWebNote({buf, static_cast<std::size_t>(n)}, address, webEarly_)) continue;
        if (!address.empty()) peer_ = address;
        webIn_ = true;
    }
}

bool ModemCore::TakeWebCall() {
    state_ = CallState::Ringing;
    Unwatch(notes_.Get());
    notes_.Reset();
    ws_ = std::make_unique<web::WsCodec>();
    std::string ignored;
    const std::string early = std::exchange(webEarly_, std::string());
    if (!ws_->Decode({reinterpret_cast<const std::uint8_t*>(early.data()), early.size()}, ignored, answers_)) {
        FlushAnswers();
        return false;
    }
    return true;
}

}  // namespace plat::modem
