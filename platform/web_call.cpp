// The virtual modem's side of a browser call: the caller's connection goes to a
// bridge (web_bridge.h), and the call rings once the bridge says his page is on.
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
    WebBridge bridge;
    if (!StartWebBridge(caller.Get(), setup, bridge, lastError_)) return false;
    peer_ = PeerOf(caller.Get());
    conn_ = std::move(bridge.Data);
    notes_ = std::move(bridge.Notes);
    Watch(notes_.Get(), EPOLLIN);
    answers_.clear();
    codec_.reset();
    webIn_ = false;
    state_ = CallState::Securing;
    // The bridge ends a caller who is too slow; should it not, the modem does.
    secureDeadline_ = now + setup.RequestMs + 3000;
    return true;
}

bool ModemCore::ReadWebNotes() {
    std::uint8_t buf[128];
    for (;;) {
        ssize_t n = ::recv(notes_.Get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) return false;
        std::string address;
        if (!DecodeWebNote({buf, static_cast<std::size_t>(n)}, address)) continue;
        if (!address.empty()) peer_ = address;
        webIn_ = true;
    }
}

}  // namespace plat::modem
