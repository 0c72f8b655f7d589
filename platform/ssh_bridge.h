// SSH callers on the virtual modem.  The modem takes the caller's TCP connection as
// for telnet and hands it to a bridge: a small process of its own that speaks SSH
// with the caller (libssh) and gives the modem a plain byte stream, so everything
// after it (the modem dialogue, the node, programs handed the line) sees a line as
// it sees a "tcp:" one.
//
// The bridge never runs a shell or any other program and logs nobody into the system:
// it takes any name and password, and hands them to the node, whose login checks them
// against the board's users.  Only one interactive session is served: exec,
// subsystems (sftp), port forwarding, agent and X11 forwarding, further channels and
// every other request are refused.  The key exchange must end within
// kSshKeyExchangeMs and the authentication within the board's login wait, and the
// shell session must be asked for within kSshKeyExchangeMs of it, else the connection
// is closed; meanwhile the node is not held (it waits on the bridge's descriptors as
// on any other).
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/fd.h"
#include "platform/line.h"

namespace plat {

// Makes the board's host key (Ed25519) at path unless one is there already.  It is
// readable by this user only, and made under another name and linked into place, so
// that two nodes starting at once end with one key.  False, with the reason, when
// there is none and none can be made.
bool EnsureSshHostKey(const std::string& path, std::string& error);
// The key's fingerprint as "ssh-keygen -l" shows it ("SHA256:..."); empty when the
// file holds no key.
std::string SshHostKeyFingerprint(const std::string& path);

namespace modem {

inline constexpr std::uint32_t kSshKeyExchangeMs = 10000;

struct SshBridgeSetup {
    std::string HostKeyFile;
    std::uint32_t KeyExchangeMs = kSshKeyExchangeMs;
    std::uint32_t LoginWaitMs = 180000;
};

// The modem's ends of a bridge: the call's bytes both ways, and the bridge's notes.
struct SshBridge {
    UniqueFd Data;
    UniqueFd Notes;
};

// Starts a bridge on the caller's connection tcpFd (which stays the caller's to
// close).  False, with the reason, when no bridge could be started.
bool StartSshBridge(int tcpFd, const SshBridgeSetup& setup, SshBridge& out, std::string& error);

// What the bridge tells the modem, one note per message on the notes socket:
//   'R' the caller is in, a shell session open: his login and window
//   'W' his window changed
struct SshNote {
    char Kind = 0;
    WindowSize Window;
    CallerLogin Login;
};
std::string EncodeSshNote(const SshNote& note);
// False for a note of another form.
bool DecodeSshNote(std::span<const std::uint8_t> bytes, SshNote& note);

}  // namespace modem
}  // namespace plat
