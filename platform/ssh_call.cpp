// The virtual modem's side of an SSH call: the caller's connection goes to a bridge
// (ssh_bridge.h), and the call rings once the bridge says he is in.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/modem_core.h"
#include "platform/ssh_bridge.h"

namespace plat::modem {

bool ModemCore::StartSecureCall(int fd, Ms now) {
    UniqueFd caller(fd);
    // Each packet of the key exchange and the login goes at once.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    SshBridgeSetup setup;
    setup.HostKeyFile = opt_.HostKeyFile;
    setup.LoginWaitMs = opt_.LoginWaitMs;
    setup.KeyExchangeMs = opt_.KeyExchangeMs;
    SshBridge bridge;
    if (!StartSshBridge(caller.Get(), setup, bridge, lastError_)) return false;
    peer_ = PeerOf(caller.Get());
    conn_ = std::move(bridge.Data);
    notes_ = std::move(bridge.Notes);
    Watch(notes_.Get(), EPOLLIN);
    answers_.clear();
    codec_.reset();
    state_ = CallState::Securing;
    // The bridge ends a caller who is too slow; should it not, the modem does.
    secureDeadline_ = now + opt_.KeyExchangeMs + opt_.LoginWaitMs + 5000;
    return true;
}

void ModemCore::ServiceSecuring(Ms now) {
    const bool bridgeOn = ReadNotes();
    if (webIn_) {
        // A browser's bridge has done its part: the call is this line's from now on.
        if (!TakeWebCall()) {
            EndCall();
            UpdateListener(now);
            return;
        }
    } else if (!bridgeOn || now >= secureDeadline_) {
        // The caller did not get in: the next one is taken at once.
        EndCall();
        UpdateListener(now);
        return;
    }
    if (!login_.Given && !webIn_) return;
    state_ = CallState::Ringing;
    Watch(conn_.Get(), kCallEvents);
    rings_ = 0;
    nextRing_ = now;
    ServiceRinging(now);
}

void ModemCore::TakeNotes() {
    if (!notes_ || ReadNotes()) return;
    Unwatch(notes_.Get());
    notes_.Reset();
}

bool ModemCore::ReadNotes() {
    if (ep_.web) return ReadWebNotes();
    std::uint8_t buf[600];
    for (;;) {
        ssize_t n = ::recv(notes_.Get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) return false;
        SshNote note;
        if (!DecodeSshNote({buf, static_cast<std::size_t>(n)}, note)) continue;
        window_ = note.Window;
        if (note.Kind == 'R') login_ = std::move(note.Login);
    }
}

}  // namespace plat::modem
