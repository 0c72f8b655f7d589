// The virtual modem's insides, shared by its files: the modem object, the device
// names it is made for and the numbers it dials.  Nothing outside platform/ uses this;
// the line it makes is reached through virtual_modem.h.
#pragma once
#include <sys/epoll.h>
#include <sys/timerfd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/fd.h"
#include "platform/line.h"
#include "platform/telnet.h"
#include "platform/virtual_modem.h"
#include "platform/web_socket.h"

namespace plat::modem {

using Ms = std::uint64_t;

inline Ms Now() {
    return static_cast<Ms>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count());
}

inline constexpr std::size_t kInboxCap = 64 * 1024;
inline constexpr std::size_t kAnswerCap = 16 * 1024;
inline constexpr std::size_t kCommandCap = 255;
inline constexpr Ms kListenRetryMs = 1000;
// What the line watches on a caller's connection: data, and the caller going.
inline constexpr std::uint32_t kCallEvents = EPOLLIN | EPOLLRDHUP;

inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct Endpoint {
    bool telnet = false;
    bool ssh = false;  // SSH callers, through a bridge (ssh_bridge.h)
    bool web = false;  // browser callers, through a bridge (web_bridge.h)
    std::string host;  // empty: every address of the machine
    std::string port;
};

// s starts with word, in any case.
bool StartsWithWord(std::string_view s, std::string_view word);
// "PORT", "HOST:PORT" or "[ADDR]:PORT"; the host is optional only when allowed.
bool ParseHostPort(std::string_view s, bool hostRequired, std::string& host, std::string& port);
// "telnet:...", "tcp:...", "ssh:..." or "web:..." with the host and port of ParseHostPort.
bool ParseDevice(std::string_view dev, Endpoint& ep);

// A TCP socket listening on the endpoint (non-blocking); with reusePort, other sockets
// may listen on the same port.  Invalid, with the reason, when it cannot listen.
UniqueFd BindListener(const Endpoint& ep, bool reusePort, std::string& error, int& errNo);
// The endpoint's one listening socket, shared by every node whose lines share dir
// (line_keeper.cpp); -1, with the reason, when it cannot be had.  The descriptor stays
// the process's.
int SharedListener(const std::string& dir, const Endpoint& ep, std::string& error, int& errNo);
// Looks whether the keeper of the endpoint's socket still runs, and when it has gone
// (killed, say, or stopped with the node that started it), sees that the port gets a
// new one: started by this node on the socket it holds, unless another node was first.
// The result is this node's link to the keeper (-1: none now, looked at again later),
// renewed true when it is another descriptor than before.
int WatchSharedListener(const std::string& dir, const Endpoint& ep, bool& renewed);
// How often a node of a shared port looks at its keeper.
inline constexpr Ms kKeeperLookMs = 500;
// Gives up this process's share of the endpoint's socket (nothing when it has none):
// when no other node holds it, the keeper closes it, and callers are refused there.
void LeaveSharedListener(const std::string& dir, const Endpoint& ep);
// A caller who waits this long on a shared socket finds every node busy.
inline constexpr Ms kBusyAfterMs = 5000;
// The address a connection comes from, in numbers ("192.0.2.7"); empty when unknown.
std::string PeerOf(int fd);
// In a child of the node that lives on without the node (the port's keeper, an SSH
// caller's bridge): a session of its own, forked once more so that it never stays a
// zombie, named for ps, default signals (SIGPIPE ignored), /dev/null as its standard
// handles, and of the node's descriptors only keep, as 3, 4 and 5.
void BecomeHelper(const char* name, const int (&keep)[3]);
// Sends all of bytes on fd, waiting while it is full; false when the send fails or
// the other side takes nothing for stallMs.
bool SendWithin(int fd, std::string_view bytes, Ms stallMs);
// Tells a caller that the node is busy and closes the connection; a browser (web)
// is told so in an HTTP answer, 503.
void TurnAway(int fd, bool web = false);

// Securing: an SSH caller's bridge has his connection; he rings once he is in.  A
// browser's bridge has it the same way until his page opens its WebSocket.
enum class CallState { Idle, Securing, Ringing, Connected, Dialing };

// The modem itself.  Handles (below) reach it; a call that is up outlives its handle.
class ModemCore final : public Line {
public:
    ModemCore(Endpoint ep, std::uint32_t baud, const VirtualModemOptions& opt)
        : ep_(std::move(ep)), baud_(baud), opt_(opt) {
        epoll_.Reset(::epoll_create1(EPOLL_CLOEXEC));
        timer_.Reset(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
        if (epoll_ && timer_) Watch(timer_.Get(), EPOLLIN);
    }
    ~ModemCore() override {
        StopListening();
        EndCall();
    }

    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    bool SetSpeed(std::uint32_t) override { return true; }
    void SetDtr(bool up) override;
    bool Carrier() override;
    long Read(std::span<std::uint8_t> into) override;
    long Write(std::span<const std::uint8_t> bytes) override;
    bool WaitInput(std::uint32_t ms) override;
    std::size_t OutputPending() override { return answers_.size(); }
    int PollFd() const override { return epoll_.Get(); }
    LineHandover Handover() override;
    std::string PeerAddress() const override { return peer_; }
    CallerLogin TakeCallerLogin() override { return std::exchange(login_, CallerLogin{}); }
    WindowSize Window() const override { return window_; }
    std::uint32_t RoundTripUs() const override;
    // DTR is up and a caller connected: closing the port does not end this call.
    bool HoldsCall() const { return state_ == CallState::Connected && dtr_; }
    // The call has ended and the node has not reset the modem yet: a line made anew
    // for the device (after a program had the line) must not take callers either.
    bool AwaitsReset() const { return spent_ && dtr_; }

private:
    std::size_t InboxSize() const { return inbox_.size() - inboxHead_; }
    void Watch(int fd, std::uint32_t events);
    void Unwatch(int fd);
    void Service();
    // Service without re-arming the timer (the caller re-arms once it has taken input).
    void Step();
    // What the line's descriptors have to say now, in one call: sets the flags below.
    void PollEvents();
    void UpdateListener(Ms now);
    bool StartListening();
    void StopListening();
    void AcceptCaller(Ms now);
    void ServiceRinging(Ms now);
    void ServiceConnected(bool mayRead = true);
    void ServiceDialing(Ms now);
    // The SSH caller's bridge: started on his connection, and its notes read.
    bool StartSecureCall(int fd, Ms now);
    // The browser caller's bridge, the same way (web_call.cpp).
    bool StartWebCall(int fd, Ms now);
    bool ReadWebNotes();
    // Once the bridge has opened the WebSocket: the call's frames are read here; false
    // when what the page sent first already ended it.
    bool TakeWebCall();
    void ServiceSecuring(Ms now);
    // False when the bridge has ended.
    bool ReadNotes();
    // The same during the call: a bridge that has ended is watched no more (its end
    // shows on the call's socket as the caller's).
    void TakeNotes();
    // telnet: the call speaks the telnet protocol (else a raw byte stream).
    void StartCall(int fd, TelnetCodec::Role role, bool telnet);
    void EndCall();
    void TurnAwayCaller();
    void Answer();
    void Hangup(bool report);
    void CommandByte(std::uint8_t b);
    void Command(std::string_view line);
    void Dial(std::string_view number);
    void ResetSettings();
    void Result(std::string_view text);
    void PushInbox(std::string_view bytes);
    void FlushAnswers();
    bool SendAll(std::string_view bytes);
    void Rearm();

    Endpoint ep_;
    std::uint32_t baud_;
    VirtualModemOptions opt_;
    bool open_ = false;
    bool dtr_ = false;
    bool echo_ = true;
    bool offHook_ = false;  // ATH1: busy, nobody is taken
    // After a call: until DTR drops and rises, what the node writes is no command and no
    // caller is taken (spent_); after that, no caller until the node writes its modem
    // set-up (setupDue_), which it does back at its waiting state.
    bool spent_ = false;
    bool setupDue_ = false;
    bool TakesCallers() const { return open_ && dtr_ && !offHook_ && !spent_ && !setupDue_; }
    int autoAnswer_ = 0;    // S0
    int rings_ = 0;
    Ms nextRing_ = 0;
    Ms dialDeadline_ = 0;
    Ms nextListenTry_ = 0;
    Ms nextKeeperLook_ = 0;
    int keeperLink_ = -1;     // the link to the port's keeper, watched for its end
    bool keeperSaid_ = false;  // the link woke the line
    void LookAtKeeper(Ms now);
    Ms armedAt_ = 0;        // when the timer is due; 0: disarmed, kAtOnce: fired for the inbox
    static constexpr Ms kAtOnce = 1;
    // From the last PollEvents(): the call's socket has data (or its end) waiting, the
    // caller has gone (hang-up or half close), the timer has fired.
    bool connReady_ = false;
    bool connGone_ = false;
    bool timerFired_ = false;
    bool notesReady_ = false;
    CallState state_ = CallState::Idle;
    UniqueFd epoll_, timer_, listen_, conn_;
    std::unique_ptr<TelnetCodec> codec_;
    std::unique_ptr<web::WsCodec> ws_;  // a browser's call, once its WebSocket is open
    std::string inbox_;  // what the node reads: modem results, echo, the caller's data
    std::size_t inboxHead_ = 0;
    std::string answers_;  // telnet answers not sent yet
    std::string command_;
    std::string peer_;  // the caller's address
    UniqueFd notes_;    // an SSH call: the bridge's notes
    Ms secureDeadline_ = 0;
    bool webIn_ = false;  // a browser caller's page has opened its call
    std::string webEarly_;  // what his page sent right after its request
    CallerLogin login_;
    WindowSize window_;
};

}  // namespace plat::modem
