// The two ends of a network mail call: the host's session after it accepted a
// board's handshake, and the poll of a board calling its host.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// The host side: exports for the calling board (packed address), sends that archive
// ("SENDZ"), receives the caller's ("RECVZ") and imports it.
void IncomingNetSession(std::uint32_t callerAddress);

// The calling side: exports for the host (the first net link of kind 0), dials it
// over the line, passes its connect with the handshake packet, takes the host's
// archive, sends its own, hangs up and imports what came.
void HostPoll();

// What the calling board reads from the line while it waits for a text: the last
// 200 characters at most (the first 50 go when it grows past 200), searched in upper
// case.
class ReceiveWindow {
public:
    void Add(std::string_view text);
    // Whether the window holds the text; when it does, everything up to its end is
    // taken out, so that what came after it is still there for the next look.
    bool Take(std::string_view upperText);
    void Clear() { window_.clear(); }

private:
    std::string window_;
};

}  // namespace node
