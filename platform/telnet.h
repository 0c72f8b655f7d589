// The telnet protocol on a connection: option negotiation, IAC commands and the
// CR rules, kept apart from any socket so that it can be tested and fuzzed alone.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace plat {

namespace telnet {
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kNop = 241;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kIac = 255;

inline constexpr std::uint8_t kOptBinary = 0;
inline constexpr std::uint8_t kOptEcho = 1;
inline constexpr std::uint8_t kOptSga = 3;
}  // namespace telnet

class TelnetCodec {
public:
    // The server echoes and offers binary; the client (a board dialling out) lets the
    // other side echo.
    enum class Role { Server, Client };
    // What happens to a carriage return from the peer:
    //   Raw   - nothing (binary data),
    //   Rfc   - CR NUL becomes CR unless the peer sends binary (what a program expects),
    //   Line  - CR NUL, CR LF and a lone LF become CR (what the node's line input expects).
    enum class CrFold { Raw, Rfc, Line };

    explicit TelnetCodec(Role role);

    // The requests this side makes when a connection starts: the server asks for
    // WILL ECHO, WILL SUPPRESS-GO-AHEAD and binary in both directions.
    std::string Opening();

    // Takes bytes from the peer: the data goes to `data`, the answers that the option
    // requests call for go to `answers` (to be sent back).  A command split across two
    // calls is finished by the second.
    void Decode(std::span<const std::uint8_t> in, std::string& data, std::string& answers, CrFold fold);

    // Data for the peer: every 0xFF is doubled.
    static void Encode(std::span<const std::uint8_t> in, std::string& out);

    bool PeerSendsBinary() const { return him_[telnet::kOptBinary].on; }
    bool WeSendBinary() const { return us_[telnet::kOptBinary].on; }
    bool WeEcho() const { return us_[telnet::kOptEcho].on; }

private:
    struct OptionState {
        bool on = false;
        bool asked = false;  // we asked for a change and wait for the answer
    };
    enum class State : std::uint8_t { Data, Iac, Verb, Sb, SbIac };

    bool WeSupport(std::uint8_t opt) const;
    bool PeerMaySupport(std::uint8_t opt) const;
    void Negotiate(std::uint8_t verb, std::uint8_t opt, std::string& answers);
    static void Command(std::string& out, std::uint8_t verb, std::uint8_t opt);

    Role role_;
    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    bool crPending_ = false;  // the last data byte was CR: a NUL (or LF) after it is dropped
    std::array<OptionState, 256> us_{};
    std::array<OptionState, 256> him_{};
};

}  // namespace plat
