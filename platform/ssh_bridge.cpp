// The SSH bridge: a process of its own per SSH caller, between his connection and the
// modem (ssh_bridge.h).
#include "platform/ssh_bridge.h"

#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>

#include "platform/modem_core.h"

namespace plat::modem {
namespace {

// The descriptors the bridge keeps, after every other one is closed.
constexpr int kCallerFd = 3, kDataFd = 4, kNotesFd = 5;
constexpr std::size_t kMaxField = 255;
constexpr int kSocketBuffer = 1 << 20;
constexpr int kMaxChannels = 8;  // session channels a caller may open before his shell

struct Bridge {
    ssh_session session = nullptr;
    ssh_channel channel = nullptr;
    bool noneRefused = false;
    bool authenticated = false;
    bool shell = false;
    bool ready = false;  // the modem has been told the caller is in
    bool gone = false;   // the caller or the modem has ended the call
    bool kbdintAsked = false;
    bool channelClosed = false;  // the caller closed his channel before the shell
    int channelsOpened = 0;
    CallerLogin login;
    WindowSize window;
    ssh_server_callbacks_struct serverCallbacks{};
    ssh_channel_callbacks_struct channelCallbacks{};
};

std::uint16_t Clamp16(int v) { return static_cast<std::uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

std::string Field(const char* text) {
    std::string s = text ? text : "";
    if (s.size() > kMaxField) s.resize(kMaxField);
    return s;
}

void Tell(const SshNote& note) {
    const std::string bytes = EncodeSshNote(note);
    ::send(kNotesFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Writes all of the caller's bytes to the modem, waiting while its end is full.
bool ToModem(const char* data, std::size_t len) {
    while (len > 0) {
        ssize_t n = ::send(kDataFd, data, len, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            len -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{kDataFd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        return false;
    }
    return true;
}

bool IsNewCaller(const char* user) { return user && ::strcasecmp(user, "new") == 0; }

int OnPassword(ssh_session, const char* user, const char* password, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    b.login = {true, Field(user), Field(password)};
    b.authenticated = true;
    return SSH_AUTH_SUCCESS;
}

// A client's first "none" is how it learns the methods: refused, so that it asks its
// user for a password.  A client that comes back with "none" is let in without a
// name (the board asks for it), and so is a caller who calls himself "new".
int OnNone(ssh_session, const char* user, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    if (!b.noneRefused && !IsNewCaller(user)) {
        b.noneRefused = true;
        return SSH_AUTH_DENIED;
    }
    b.login = {true, "", ""};
    b.authenticated = true;
    return SSH_AUTH_SUCCESS;
}

int OnPtyRequest(ssh_session, ssh_channel, const char*, int width, int height, int, int, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    b.window = {Clamp16(width), Clamp16(height)};
    return 0;
}

int OnShellRequest(ssh_session, ssh_channel, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    if (b.shell) return -1;
    b.shell = true;
    return 0;
}

int OnWindowChange(ssh_session, ssh_channel, int width, int height, int, int, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    b.window = {Clamp16(width), Clamp16(height)};
    if (b.ready) Tell({'W', b.window, {}});
    return 0;
}

int OnData(ssh_session, ssh_channel, void* data, std::uint32_t len, int isStderr, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    if (isStderr || b.gone) return static_cast<int>(len);
    if (!ToModem(static_cast<const char*>(data), len)) b.gone = true;
    return static_cast<int>(len);
}

void OnEnd(ssh_session, ssh_channel channel, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    if (channel != b.channel) return;
    if (b.shell) b.gone = true;
    else b.channelClosed = true;
}

// One session channel at a time per connection.
ssh_channel OnSessionChannel(ssh_session session, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    // A channel the caller closed before its shell (its request refused, say) makes
    // way for the next; it is kept until the bridge ends, as libssh may still
    // answer on it.
    if (b.channel && b.channelClosed && b.channelsOpened < kMaxChannels) {
        ssh_channel_close(b.channel);
        b.channel = nullptr;
        b.channelClosed = false;
    }
    if (b.channel) return nullptr;
    ++b.channelsOpened;
    b.channel = ssh_channel_new(session);
    if (!b.channel) return nullptr;
    auto& cb = b.channelCallbacks;
    cb = {};
    cb.userdata = &b;
    cb.channel_data_function = OnData;
    cb.channel_eof_function = OnEnd;
    cb.channel_close_function = OnEnd;
    cb.channel_pty_request_function = OnPtyRequest;
    cb.channel_shell_request_function = OnShellRequest;
    cb.channel_pty_window_change_function = OnWindowChange;
    ssh_callbacks_init(&cb);
    ssh_set_channel_callbacks(b.channel, &cb);
    return b.channel;
}

// Every request that no callback above takes comes here: keyboard-interactive
// authentication is answered; everything else (exec, subsystems, forwarding, agent,
// X11, other channel kinds) gets the default answer, a refusal.
int OnMessage(ssh_session session, ssh_message msg, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    if (ssh_message_type(msg) == SSH_REQUEST_AUTH && ssh_message_subtype(msg) == SSH_AUTH_METHOD_INTERACTIVE) {
        if (!ssh_message_auth_kbdint_is_response(msg)) {
            b.login.Name = Field(ssh_message_auth_user(msg));
            const char* prompts[] = {"Password: "};
            char echo[] = {0};
            ssh_message_auth_interactive_request(msg, "", "", 1, prompts, echo);
            b.kbdintAsked = true;
            return 0;
        }
        if (!b.kbdintAsked) return 1;
        const char* answer = ssh_userauth_kbdint_getnanswers(session) > 0 ? ssh_userauth_kbdint_getanswer(session, 0)
                                                                          : nullptr;
        b.login.Given = true;
        b.login.Password = Field(answer);
        b.authenticated = true;
        ssh_message_auth_reply_success(msg, 0);
        return 0;
    }
    return 1;
}

int OnModemData(socket_t fd, int revents, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    if (b.gone || !(revents & (POLLIN | POLLHUP | POLLERR))) return 0;
    // Large pieces: a download goes out in as few rounds of the loop as can be.
    static char buf[256 * 1024];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
        if (ssh_channel_write(b.channel, buf, static_cast<std::uint32_t>(n)) == SSH_ERROR) b.gone = true;
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        b.gone = true;  // the modem hung up
    }
    return 0;
}

int OnModemNotes(socket_t fd, int revents, void* userdata) {
    auto& b = *static_cast<Bridge*>(userdata);
    if (!(revents & (POLLIN | POLLHUP | POLLERR))) return 0;
    char junk[64];
    ssize_t n = ::recv(fd, junk, sizeof junk, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) b.gone = true;
    return 0;
}

void AckAtOnce() {
    int one = 1;
    ::setsockopt(kCallerFd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
}

bool ModemGone() {
    pollfd p{kNotesFd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

[[noreturn]] void RunBridge(const SshBridgeSetup& setup) {
    Bridge b;
    ssh_bind bind = ssh_bind_new();
    b.session = ssh_new();
    if (!bind || !b.session) ::_exit(1);
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_HOSTKEY, setup.HostKeyFile.c_str());
    if (ssh_bind_accept_fd(bind, b.session, kCallerFd) != SSH_OK) ::_exit(1);

    auto& sc = b.serverCallbacks;
    sc.userdata = &b;
    sc.auth_password_function = OnPassword;
    sc.auth_none_function = OnNone;
    sc.channel_open_request_session_function = OnSessionChannel;
    ssh_callbacks_init(&sc);
    ssh_set_server_callbacks(b.session, &sc);
    ssh_set_auth_methods(b.session, SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_INTERACTIVE);
    ssh_set_message_callback(b.session, OnMessage, &b);

    // A caller who does not finish in time is cut off: the alarm ends the bridge.
    ::alarm((setup.KeyExchangeMs + 999) / 1000);
    // Each packet of the caller's is acknowledged at once: a client that holds its next
    // small packet until then (Nagle) does not wait for a delayed acknowledgement.
    ssh_set_blocking(b.session, 0);
    for (;;) {
        AckAtOnce();
        const int rc = ssh_handle_key_exchange(b.session);
        if (rc == SSH_OK) break;
        if (rc != SSH_AGAIN) ::_exit(0);
        pollfd p{kCallerFd, POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    ssh_set_blocking(b.session, 1);
    ::alarm((setup.LoginWaitMs + 999) / 1000);
    ssh_event event = ssh_event_new();
    if (!event || ssh_event_add_session(event, b.session) != SSH_OK) ::_exit(1);
    bool authenticatedSeen = false;
    while (!(b.authenticated && b.channel && b.shell)) {
        if (b.authenticated && !authenticatedSeen) {
            // A real client asks for its session at once: one that is in and asks for
            // nothing does not hold the node for the whole login wait.
            authenticatedSeen = true;
            const unsigned left = ::alarm(0);
            ::alarm(std::max(1u, std::min(left, (setup.KeyExchangeMs + 999) / 1000)));
        }
        AckAtOnce();
        if (ssh_event_dopoll(event, 500) == SSH_ERROR || ModemGone() || b.gone) ::_exit(0);
    }
    ::alarm(0);

    b.ready = true;
    Tell({'R', b.window, b.login});
    b.login.Password.assign(b.login.Password.size(), '\0');
    ssh_event_add_fd(event, kDataFd, POLLIN, OnModemData, &b);
    ssh_event_add_fd(event, kNotesFd, POLLIN, OnModemNotes, &b);
    while (!b.gone && ssh_channel_is_open(b.channel) && !ssh_channel_is_eof(b.channel)) {
        if (ssh_event_dopoll(event, -1) == SSH_ERROR) break;
    }
    ssh_event_remove_fd(event, kDataFd);
    ssh_event_remove_fd(event, kNotesFd);
    ssh_channel_send_eof(b.channel);
    ssh_channel_close(b.channel);
    ssh_disconnect(b.session);
    ::_exit(0);
}

void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

}  // namespace

std::string EncodeSshNote(const SshNote& note) {
    std::string out(1, note.Kind);
    PutU16(out, note.Window.Columns);
    PutU16(out, note.Window.Rows);
    if (note.Kind == 'R') {
        out += note.Login.Name.substr(0, kMaxField);
        out += '\0';
        out += note.Login.Password.substr(0, kMaxField);
        out += '\0';
    }
    return out;
}

bool DecodeSshNote(std::span<const std::uint8_t> bytes, SshNote& note) {
    note = SshNote{};
    if (bytes.size() < 5 || (bytes[0] != 'R' && bytes[0] != 'W')) return false;
    note.Kind = static_cast<char>(bytes[0]);
    note.Window = {static_cast<std::uint16_t>(bytes[1] | bytes[2] << 8),
                   static_cast<std::uint16_t>(bytes[3] | bytes[4] << 8)};
    if (note.Kind == 'W') return bytes.size() == 5;
    std::string rest(reinterpret_cast<const char*>(bytes.data()) + 5, bytes.size() - 5);
    const std::size_t end = rest.find('\0');
    if (end == std::string::npos || rest.empty() || rest.back() != '\0' || rest.find('\0', end + 1) != rest.size() - 1)
        return false;
    note.Login.Given = true;
    note.Login.Name = rest.substr(0, end);
    note.Login.Password = rest.substr(end + 1, rest.size() - end - 2);
    return note.Login.Name.size() <= kMaxField && note.Login.Password.size() <= kMaxField;
}

bool StartSshBridge(int tcpFd, const SshBridgeSetup& setup, SshBridge& out, std::string& error) {
    int data[2], notes[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, data) != 0) {
        error = std::string("cannot start the SSH line: ") + std::strerror(errno);
        return false;
    }
    UniqueFd dataOurs(data[0]), dataTheirs(data[1]);
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, notes) != 0) {
        error = std::string("cannot start the SSH line: ") + std::strerror(errno);
        return false;
    }
    UniqueFd notesOurs(notes[0]), notesTheirs(notes[1]);
    for (int end : data) {
        ::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer);
        ::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &kSocketBuffer, sizeof kSocketBuffer);
    }
    pid_t child = ::fork();
    if (child < 0) {
        error = std::string("cannot start the SSH line: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // Nothing of the node's stays open in it but the three sockets.
        const int keep[3] = {tcpFd, dataTheirs.Get(), notesTheirs.Get()};
        BecomeHelper("ssh-line", keep);
        SetNonBlocking(kDataFd, true);
        RunBridge(setup);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    SetNonBlocking(dataOurs.Get(), true);
    SetNonBlocking(notesOurs.Get(), true);
    out.Data = std::move(dataOurs);
    out.Notes = std::move(notesOurs);
    return true;
}

}  // namespace plat::modem
