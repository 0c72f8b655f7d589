// The virtual modem's line side: what the node reads and writes, listening and taking
// callers, rings, the call and its end, and the calls kept while a program has the line.
#include "platform/virtual_modem.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/modem_core.h"
#include "platform/ssh_bridge.h"
#include "platform/web_socket.h"

namespace plat {
namespace modem {

void ModemCore::Watch(int fd, std::uint32_t events) {
    epoll_event ev{};
    ev.events = events;
    ev.data.fd = fd;
    if (::epoll_ctl(epoll_.Get(), EPOLL_CTL_MOD, fd, &ev) != 0) ::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, fd, &ev);
}

void ModemCore::Unwatch(int fd) { ::epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr); }

bool ModemCore::Open() {
    if (!epoll_ || !timer_) {
        lastError_ = std::string("cannot set up the line: ") + std::strerror(errno);
        return false;
    }
    if (open_) return true;
    // An SSH line needs the board's host key: the first such line makes it.
    if (ep_.ssh && !EnsureSshHostKey(opt_.HostKeyFile, lastError_)) return false;
    open_ = true;
    dtr_ = true;
    if (state_ == CallState::Idle && TakesCallers() && !StartListening()) {
        open_ = false;
        return false;
    }
    Service();
    return true;
}

void ModemCore::Close() {
    // A call that is up stays up (DTR was not dropped); one still ringing is turned away.
    if (state_ == CallState::Ringing) TurnAwayCaller();
    if (state_ == CallState::Dialing || state_ == CallState::Securing) EndCall();
    StopListening();
    open_ = false;
    command_.clear();
    Rearm();
}

void ModemCore::SetDtr(bool up) {
    if (!up && state_ != CallState::Idle) {
        if (state_ == CallState::Ringing) TurnAwayCaller();
        else if (state_ == CallState::Securing) EndCall();
        else Hangup(true);
    }
    // Raising DTR again resets a modem whose call has ended: it takes commands again,
    // and callers once the node has set it up.
    if (up && !dtr_ && spent_) {
        spent_ = false;
        setupDue_ = true;
    }
    dtr_ = up;
    if (open_) Service();
}

bool ModemCore::Carrier() {
    PollEvents();
    // A caller who has gone shows at once, even while unread data waits: what he
    // sent is not read any more (the hang-up drops it).
    if (state_ == CallState::Connected && connGone_) Hangup(true);
    if (open_) {
        // The caller's data stays in the socket for the next Read(): taking it here
        // would only set the timer to announce it.
        connReady_ = false;
        Step();
        Rearm();
    }
    return state_ == CallState::Connected;
}

long ModemCore::Read(std::span<std::uint8_t> into) {
    if (!open_) {
        lastError_ = "the line is closed";
        return -1;
    }
    PollEvents();
    Step();
    std::size_t n = std::min(into.size(), InboxSize());
    std::memcpy(into.data(), inbox_.data() + inboxHead_, n);
    inboxHead_ += n;
    if (inboxHead_ == inbox_.size()) {
        inbox_.clear();
        inboxHead_ = 0;
    }
    // Once, after the read: input taken at once leaves the timer as it was.
    Rearm();
    return static_cast<long>(n);
}

long ModemCore::Write(std::span<const std::uint8_t> bytes) {
    if (!open_) {
        lastError_ = "the line is closed";
        return -1;
    }
    if (state_ == CallState::Connected) {
        std::string out;
        out.swap(answers_);
        if (ws_) web::WsCodec::Encode(bytes, out);
        else if (codec_) TelnetCodec::Encode(bytes, out);
        else out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!SendAll(out)) {
            lastError_ = "the caller is gone";
            Hangup(true);
            Service();
            return -1;
        }
        return static_cast<long>(bytes.size());
    }
    // After a call has ended, what the node still sends was meant for that caller:
    // it is no command, until DTR is dropped and raised.
    if (spent_) return static_cast<long>(bytes.size());
    setupDue_ = false;
    for (std::uint8_t b : bytes) {
        // After ATA or ATD the modem no longer takes commands: the rest of the line
        // (the LF of CR LF) is not for the caller either.
        if (state_ == CallState::Connected || state_ == CallState::Dialing) break;
        CommandByte(b);
    }
    Service();
    return static_cast<long>(bytes.size());
}

bool ModemCore::WaitInput(std::uint32_t ms) {
    const Ms deadline = Now() + ms;
    for (;;) {
        Service();
        if (InboxSize() > 0) return true;
        Ms now = Now();
        if (now >= deadline) return false;
        pollfd p{epoll_.Get(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::min<Ms>(deadline - now, INT_MAX)));
    }
}

LineHandover ModemCore::Handover() {
    if (state_ != CallState::Connected) return {};
    FlushAnswers();
    return {conn_.Get(), codec_.get(), ws_.get()};
}

void ModemCore::Service() {
    PollEvents();
    Step();
    Rearm();
}

void ModemCore::PollEvents() {
    epoll_event events[8];
    const int n = ::epoll_wait(epoll_.Get(), events, 8, 0);
    connReady_ = connGone_ = timerFired_ = notesReady_ = false;
    if (n < 0) {
        // Nothing known: look at everything.
        connReady_ = timerFired_ = notesReady_ = true;
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        const std::uint32_t what = events[i].events;
        if (fd == timer_.Get()) {
            timerFired_ = true;
        } else if (fd == keeperLink_) {
            keeperSaid_ = true;
        } else if (notes_ && fd == notes_.Get()) {
            notesReady_ = true;
        } else if (conn_ && fd == conn_.Get()) {
            connReady_ = (what & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0;
            connGone_ = (what & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0;
        }
    }
}

void ModemCore::Step() {
    // A timer that fired for the inbox stays fired while the inbox holds something, so
    // that PollFd() stays readable; one that fired for anything else is spent.
    if (timerFired_ && armedAt_ != kAtOnce) {
        std::uint64_t ticks = 0;
        while (::read(timer_.Get(), &ticks, sizeof ticks) > 0) {
        }
        armedAt_ = 0;
    }
    const Ms now = Now();
    if (!opt_.ShareDir.empty() && (keeperSaid_ || now >= nextKeeperLook_)) LookAtKeeper(now);
    UpdateListener(now);
    switch (state_) {
    case CallState::Idle:
        if (listen_) AcceptCaller(now);
        break;
    case CallState::Securing:
        ServiceSecuring(now);
        break;
    case CallState::Ringing:
        if (notesReady_) TakeNotes();
        ServiceRinging(now);
        break;
    case CallState::Connected:
        if (notesReady_) TakeNotes();
        // Nothing is read while the socket announces nothing.
        ServiceConnected(connReady_);
        break;
    case CallState::Dialing:
        ServiceDialing(now);
        break;
    }
    connReady_ = connGone_ = timerFired_ = keeperSaid_ = notesReady_ = false;
    FlushAnswers();
}

void ModemCore::LookAtKeeper(Ms now) {
    nextKeeperLook_ = now + kKeeperLookMs;
    bool renewed = false;
    const int link = WatchSharedListener(opt_.ShareDir, ep_, renewed);
    if (link == keeperLink_ && !renewed) return;
    if (keeperLink_ >= 0) Unwatch(keeperLink_);
    keeperLink_ = link;
    // The keeper's end wakes the node at once, even while it waits for nothing else.
    if (link >= 0) Watch(link, EPOLLIN | EPOLLRDHUP);
}

void ModemCore::UpdateListener(Ms now) {
    bool want = TakesCallers() && state_ == CallState::Idle;
    if (want && !listen_ && now >= nextListenTry_) {
        if (!StartListening()) nextListenTry_ = now + kListenRetryMs;
    } else if (!want && listen_) {
        StopListening();
    }
}

// The longest queue of callers the system allows a listening socket: callers beyond
// a short queue would wait unanswered in the kernel, never told that all are busy.
int ListenQueue() {
    std::ifstream f("/proc/sys/net/core/somaxconn");
    int n = 0;
    return (f >> n) && n > 0 ? n : SOMAXCONN;
}

UniqueFd BindListener(const Endpoint& ep, bool reusePort, std::string& error, int& errNo) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(ep.host.empty() ? nullptr : ep.host.c_str(), ep.port.c_str(), &hints, &res);
    if (rc != 0) {
        errNo = rc == EAI_SYSTEM ? errno : EADDRNOTAVAIL;
        error = "cannot listen on " + ep.host + ":" + ep.port + ": " + ::gai_strerror(rc);
        return UniqueFd();
    }
    // Without a host, an IPv6 socket that takes IPv4 too comes first.
    std::vector<addrinfo*> order;
    for (addrinfo* ai = res; ai; ai = ai->ai_next) order.push_back(ai);
    std::stable_sort(order.begin(), order.end(),
                     [](addrinfo* a, addrinfo* b) { return a->ai_family == AF_INET6 && b->ai_family != AF_INET6; });
    int err = 0;
    UniqueFd listener;
    for (addrinfo* ai : order) {
        UniqueFd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
        if (!fd) {
            err = errno;
            continue;
        }
        int one = 1, zero = 0;
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (reusePort) ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
        if (ai->ai_family == AF_INET6 && ep.host.empty())
            ::setsockopt(fd.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        if (::bind(fd.Get(), ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd.Get(), ListenQueue()) != 0) {
            err = errno;
            continue;
        }
        listener = std::move(fd);
        break;
    }
    ::freeaddrinfo(res);
    if (!listener) {
        errNo = err;
        error = "cannot listen on " + (ep.host.empty() ? std::string("port ") : ep.host + ":") + ep.port + ": " +
                std::strerror(err);
    }
    return listener;
}

bool ModemCore::StartListening() {
    if (listen_) return true;
    if (opt_.ShareDir.empty()) {
        listen_ = BindListener(ep_, true, lastError_, lastErrorNumber_);
    } else {
        // The port's one socket, shared with the other nodes of the board.
        int shared = SharedListener(opt_.ShareDir, ep_, lastError_, lastErrorNumber_);
        if (shared >= 0) listen_.Reset(::fcntl(shared, F_DUPFD_CLOEXEC, 0));
    }
    if (!listen_) return false;
    Watch(listen_.Get(), EPOLLIN);
    return true;
}

void TurnAway(int fd, bool web) {
    // Read what the caller already sent, so that closing does not reset the connection
    // before the text arrives.
    char junk[512];
    while (::recv(fd, junk, sizeof junk, MSG_DONTWAIT) > 0) {
    }
    // No memory is taken here: the port's keeper (a copy of the node) calls it too.
    static constexpr std::string_view kBusyBody = kVirtualModemBusyText.substr(2);
    static constexpr std::string_view kBusyHttp =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 60\r\n"
        "Retry-After: 60\r\nConnection: close\r\n\r\n";
    static_assert(kBusyBody.size() == 60, "the Content-Length above is the busy text's");
    if (web) ::send(fd, kBusyHttp.data(), kBusyHttp.size(), MSG_DONTWAIT | MSG_NOSIGNAL | MSG_MORE);
    const std::string_view text = web ? kBusyBody : kVirtualModemBusyText;
    ::send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

void ModemCore::StopListening() {
    if (!listen_) return;
    // Callers the kernel queued for this node's own socket while it was free are told
    // it is busy, never left hanging.  On a shared socket they are for the other nodes.
    for (; opt_.ShareDir.empty();) {
        int fd = ::accept4(listen_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        TurnAway(fd, ep_.web);
    }
    Unwatch(listen_.Get());
    listen_.Reset();
}

std::string PeerOf(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
    char host[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    std::string text = host;
    if (text.rfind("::ffff:", 0) == 0 && text.find('.') != std::string::npos) text.erase(0, 7);  // IPv4 on IPv6
    return text;
}

std::uint32_t ModemCore::RoundTripUs() const {
    if (state_ != CallState::Connected || !conn_) return 0;
    // Behind a proxy the connection is the proxy's, and says nothing of the caller's.
    if (ep_.web && opt_.TrustProxy) return 0;
    tcp_info info{};
    socklen_t len = sizeof info;
    // An SSH call's descriptor leads to its bridge, not over TCP: it cannot tell.
    if (::getsockopt(conn_.Get(), IPPROTO_TCP, TCP_INFO, &info, &len) != 0 || info.tcpi_rtt == 0) return 0;
    const std::uint64_t us = std::uint64_t{info.tcpi_rtt} + 4 * std::uint64_t{info.tcpi_rttvar};
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(us, UINT32_MAX));
}

void ModemCore::StartCall(int fd, TelnetCodec::Role role, bool telnet) {
    conn_.Reset(fd);
    peer_ = PeerOf(fd);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    answers_.clear();
    codec_.reset();
    if (telnet) {
        codec_ = std::make_unique<TelnetCodec>(role);
        answers_ = codec_->Opening();
    }
}

void ModemCore::EndCall() {
    if (conn_) {
        Unwatch(conn_.Get());
        // A browser's call ends with the WebSocket's close.
        if (ws_) {
            answers_ += ws_->Closing();
            FlushAnswers();
        }
        conn_.Reset();
    }
    ws_.reset();
    if (notes_) {
        Unwatch(notes_.Get());
        notes_.Reset();
    }
    login_ = CallerLogin{};
    webIn_ = false;
    window_ = WindowSize{};
    codec_.reset();
    answers_.clear();
    peer_.clear();
    state_ = CallState::Idle;
}

void ModemCore::TurnAwayCaller() {
    if (conn_ && ws_) {
        // A browser hears that the board is busy as the WebSocket's close, "try again later".
        answers_ += ws_->Closing(1013);
        FlushAnswers();
    } else if (conn_) {
        Unwatch(conn_.Get());
        TurnAway(conn_.Release());
    }
    EndCall();
}

void ModemCore::AcceptCaller(Ms now) {
    int fd = ::accept4(listen_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (ep_.ssh || ep_.web) {
        if (ep_.ssh ? StartSecureCall(fd, now) : StartWebCall(fd, now)) StopListening();
        return;
    }
    StartCall(fd, TelnetCodec::Role::Server, ep_.telnet);
    state_ = CallState::Ringing;
    Watch(fd, kCallEvents);
    rings_ = 0;
    nextRing_ = now;
    StopListening();
    ServiceRinging(now);
}

void ModemCore::ServiceRinging(Ms now) {
    // Until the node answers, what the caller types is dropped; the telnet options are
    // settled meanwhile.
    std::uint8_t buf[4096];
    for (;;) {
        ssize_t n = ::recv(conn_.Get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            std::string data;
            if (ws_ && !ws_->Decode({buf, static_cast<std::size_t>(n)}, data, answers_)) {
                EndCall();  // the browser closed the call before the node answered
                return;
            }
            if (codec_) codec_->Decode({buf, static_cast<std::size_t>(n)}, data, answers_, TelnetCodec::CrFold::Line);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        EndCall();  // the caller gave up before the node answered
        return;
    }
    if (now >= nextRing_) {
        Result("RING");
        ++rings_;
        nextRing_ = now + opt_.RingIntervalMs;
        if (autoAnswer_ > 0 && rings_ >= autoAnswer_) Answer();
    }
}

void ModemCore::ServiceConnected(bool mayRead) {
    if (!mayRead) return;
    std::uint8_t buf[16384];
    while (InboxSize() < kInboxCap) {
        ssize_t n = ::recv(conn_.Get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            std::span<const std::uint8_t> in{buf, static_cast<std::size_t>(n)};
            if (ws_) {
                if (!ws_->Decode(in, inbox_, answers_)) {
                    FlushAnswers();
                    Hangup(true);  // the browser closed the call, or broke its rules
                    return;
                }
            } else if (codec_) codec_->Decode(in, inbox_, answers_, TelnetCodec::CrFold::Line);
            else inbox_.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
            // A short read took all that waited; more wakes the line again.  A caller
            // who has gone is read to the end, which ends the call.
            if (static_cast<std::size_t>(n) < sizeof buf && !connGone_) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Hangup(true);  // the caller is gone: carrier lost
        return;
    }
}

void ModemCore::ServiceDialing(Ms now) {
    pollfd p{conn_.Get(), POLLOUT, 0};
    if (::poll(&p, 1, 0) > 0) {
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(conn_.Get(), SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0) {
            state_ = CallState::Connected;
            Watch(conn_.Get(), kCallEvents);
            Result("CONNECT " + std::to_string(baud_));
            return;
        }
        EndCall();
        Result(err == ECONNREFUSED ? "BUSY" : "NO CARRIER");
        return;
    }
    if (now >= dialDeadline_) {
        EndCall();
        Result("NO CARRIER");
    }
}

void ModemCore::PushInbox(std::string_view bytes) {
    if (inboxHead_ > 0 && inboxHead_ >= inbox_.size() / 2) {
        inbox_.erase(0, inboxHead_);
        inboxHead_ = 0;
    }
    inbox_.append(bytes);
}

void ModemCore::FlushAnswers() {
    if (answers_.empty() || !conn_ || state_ == CallState::Dialing || state_ == CallState::Securing) return;
    ssize_t n = ::send(conn_.Get(), answers_.data(), answers_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) answers_.erase(0, static_cast<std::size_t>(n));
    // A caller that floods requests without reading the answers loses the surplus.
    if (answers_.size() > kAnswerCap) answers_.resize(kAnswerCap - kAnswerCap % 3);
}

bool SendWithin(int fd, std::string_view bytes, Ms stallMs) {
    Ms lastProgress = Now();
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            lastProgress = Now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Ms waited = Now() - lastProgress;
            if (waited >= stallMs) return false;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(std::min<Ms>(stallMs - waited, 1000)));
            continue;
        }
        return false;
    }
    return true;
}

bool ModemCore::SendAll(std::string_view bytes) { return SendWithin(conn_.Get(), bytes, opt_.WriteStallMs); }

void ModemCore::Rearm() {
    // The timer makes PollFd() readable when the node has something to read that no
    // socket announces: a result, an echo, the next RING, the end of a dial.
    const Ms now = Now();
    Ms due = 0;
    if (open_ && InboxSize() > 0) due = kAtOnce;
    else if (state_ == CallState::Ringing) due = nextRing_;
    else if (state_ == CallState::Securing) due = secureDeadline_;
    else if (state_ == CallState::Dialing) due = dialDeadline_;
    else if (TakesCallers() && state_ == CallState::Idle && !listen_) due = nextListenTry_;
    // Nothing changed: the timer is disarmed, fired for the inbox, or due later.
    if (due == armedAt_ && (due == 0 || due == kAtOnce || due > now)) return;
    itimerspec spec{};
    if (due != 0) {
        Ms wait = due > now ? due - now : 0;
        spec.it_value.tv_sec = static_cast<time_t>(wait / 1000);
        spec.it_value.tv_nsec = static_cast<long>(wait % 1000) * 1000000L;
        if (wait == 0) spec.it_value.tv_nsec = 1;
    }
    armedAt_ = due;
    ::timerfd_settime(timer_.Get(), 0, &spec, nullptr);
}

// Calls kept up while no handle holds their modem (the port closed without dropping
// DTR while a door or transfer runs), and modems whose call ended meanwhile, by
// device name.
std::mutex g_parkedLock;
std::map<std::string, std::shared_ptr<ModemCore>> g_parked;

std::shared_ptr<ModemCore> Unpark(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_parkedLock);
    auto it = g_parked.find(key);
    if (it == g_parked.end()) return nullptr;
    auto core = std::move(it->second);
    g_parked.erase(it);
    return core;
}

void Park(const std::string& key, std::shared_ptr<ModemCore> core) {
    std::lock_guard<std::mutex> lock(g_parkedLock);
    g_parked[key] = std::move(core);
}

// What MakeVirtualModemLine hands out: the terminal layer makes a new line at every
// open and drops it at every close, as it would reopen a device.
class ModemHandle final : public Line {
public:
    ModemHandle(std::string key, std::shared_ptr<ModemCore> core) : key_(std::move(key)), core_(std::move(core)) {}
    ~ModemHandle() override {
        if (core_->HoldsCall() || core_->AwaitsReset()) Park(key_, std::move(core_));
    }
    bool Open() override { return Sync(core_->Open()); }
    void Close() override { core_->Close(); }
    bool IsOpen() const override { return core_->IsOpen(); }
    bool SetSpeed(std::uint32_t bps) override { return core_->SetSpeed(bps); }
    void SetDtr(bool up) override { core_->SetDtr(up); }
    bool Carrier() override { return core_->Carrier(); }
    long Read(std::span<std::uint8_t> into) override { return Sync(core_->Read(into)); }
    long Write(std::span<const std::uint8_t> bytes) override { return Sync(core_->Write(bytes)); }
    bool WaitInput(std::uint32_t ms) override { return core_->WaitInput(ms); }
    std::size_t OutputPending() override { return core_->OutputPending(); }
    int PollFd() const override { return core_->PollFd(); }
    LineHandover Handover() override { return core_->Handover(); }
    std::string PeerAddress() const override { return core_->PeerAddress(); }
    CallerLogin TakeCallerLogin() override { return core_->TakeCallerLogin(); }
    WindowSize Window() const override { return core_->Window(); }
    std::uint32_t RoundTripUs() const override { return core_->RoundTripUs(); }

private:
    template <typename T>
    T Sync(T result) {
        lastError_ = core_->LastError();
        lastErrorNumber_ = core_->LastErrorNumber();
        return result;
    }

    std::string key_;
    std::shared_ptr<ModemCore> core_;
};

}  // namespace modem

bool IsVirtualModemName(std::string_view ioDevice) {
    return modem::StartsWithWord(ioDevice, "telnet:") || modem::StartsWithWord(ioDevice, "tcp:") ||
           modem::StartsWithWord(ioDevice, "ssh:") || modem::StartsWithWord(ioDevice, "web:");
}

void LeaveVirtualModemPort(const std::string& ioDevice, const std::string& shareDir) {
    modem::Endpoint ep;
    if (!shareDir.empty() && modem::ParseDevice(ioDevice, ep)) modem::LeaveSharedListener(shareDir, ep);
}

std::unique_ptr<Line> MakeVirtualModemLine(const std::string& ioDevice, std::uint32_t initBaud) {
    return MakeVirtualModemLine(ioDevice, initBaud, VirtualModemOptions{});
}

std::unique_ptr<Line> MakeVirtualModemLine(const std::string& ioDevice, std::uint32_t initBaud,
                                           const VirtualModemOptions& options) {
    modem::Endpoint ep;
    if (!modem::ParseDevice(ioDevice, ep)) return nullptr;
    std::string key = (ep.ssh ? "ssh:" : ep.web ? "web:" : ep.telnet ? "telnet:" : "tcp:") + ep.host + ":" + ep.port;
    auto core = modem::Unpark(key);
    if (!core) core = std::make_shared<modem::ModemCore>(std::move(ep), initBaud, options);
    return std::make_unique<modem::ModemHandle>(std::move(key), std::move(core));
}

}  // namespace plat
