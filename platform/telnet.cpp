#include "platform/telnet.h"

#include <algorithm>
#include <cstring>

namespace plat {

using namespace telnet;

TelnetCodec::TelnetCodec(Role role) : role_(role) {}

void TelnetCodec::Command(std::string& out, std::uint8_t verb, std::uint8_t opt) {
    out.push_back(static_cast<char>(kIac));
    out.push_back(static_cast<char>(verb));
    out.push_back(static_cast<char>(opt));
}

bool TelnetCodec::WeSupport(std::uint8_t opt) const {
    if (opt == kOptBinary || opt == kOptSga) return true;
    return opt == kOptEcho && role_ == Role::Server;
}

bool TelnetCodec::PeerMaySupport(std::uint8_t opt) const {
    if (opt == kOptBinary || opt == kOptSga) return true;
    return opt == kOptEcho && role_ == Role::Client;
}

std::string TelnetCodec::Opening() {
    std::string out;
    if (role_ != Role::Server) return out;
    for (std::uint8_t opt : {kOptEcho, kOptSga, kOptBinary}) {
        if (us_[opt].on || us_[opt].asked) continue;
        us_[opt].asked = true;
        Command(out, kWill, opt);
    }
    if (!him_[kOptBinary].on && !him_[kOptBinary].asked) {
        him_[kOptBinary].asked = true;
        Command(out, kDo, kOptBinary);
    }
    return out;
}

// Answers a request the way RFC 1143 keeps it free of loops: a request that changes
// nothing gets no answer, an answer to our own request is not answered again, and an
// option we do not know is refused once per request.
void TelnetCodec::Negotiate(std::uint8_t verb, std::uint8_t opt, std::string& answers) {
    switch (verb) {
    case kDo: {
        OptionState& s = us_[opt];
        if (s.on) {
            s.asked = false;
        } else if (WeSupport(opt)) {
            s.on = true;
            if (s.asked) s.asked = false;
            else Command(answers, kWill, opt);
        } else {
            s.asked = false;
            Command(answers, kWont, opt);
        }
        break;
    }
    case kDont: {
        OptionState& s = us_[opt];
        if (s.on) {
            s.on = false;
            if (s.asked) s.asked = false;
            else Command(answers, kWont, opt);
        } else {
            s.asked = false;
        }
        break;
    }
    case kWill: {
        OptionState& s = him_[opt];
        if (s.on) {
            s.asked = false;
        } else if (PeerMaySupport(opt)) {
            s.on = true;
            if (s.asked) s.asked = false;
            else Command(answers, kDo, opt);
        } else {
            s.asked = false;
            Command(answers, kDont, opt);
        }
        break;
    }
    case kWont: {
        OptionState& s = him_[opt];
        if (s.on) {
            s.on = false;
            if (s.asked) s.asked = false;
            else Command(answers, kDont, opt);
        } else {
            s.asked = false;
        }
        break;
    }
    default:
        break;
    }
}

void TelnetCodec::Decode(std::span<const std::uint8_t> in, std::string& data, std::string& answers,
                         CrFold fold) {
    const CrFold asked = fold;
    std::size_t i = 0;
    const std::size_t n = in.size();
    while (i < n) {
        switch (state_) {
        case State::Data: {
            // The peer may switch to binary in the middle of what arrived.
            fold = (asked == CrFold::Rfc && PeerSendsBinary()) ? CrFold::Raw : asked;
            if (crPending_) {
                std::uint8_t b = in[i];
                if (b == 0 || (b == '\n' && fold == CrFold::Line)) {
                    crPending_ = false;
                    ++i;
                    continue;
                }
                if (b != kIac) crPending_ = false;  // a command between CR and LF keeps it pending
            }
            // Copy the run up to the next byte that needs a look.
            std::size_t j = i;
            if (fold == CrFold::Raw) {
                const void* hit = std::memchr(in.data() + i, kIac, n - i);
                j = hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - in.data()) : n;
            } else {
                while (j < n && in[j] != kIac && in[j] != '\r' && !(in[j] == '\n' && fold == CrFold::Line)) ++j;
            }
            data.append(reinterpret_cast<const char*>(in.data() + i), j - i);
            i = j;
            if (i == n) break;
            if (in[i] == '\r') {
                data.push_back('\r');
                crPending_ = true;
            } else if (in[i] == '\n') {
                // A lone LF (a plain TCP client's Enter) ends the line as CR does.
                data.push_back('\r');
            } else {
                state_ = State::Iac;
            }
            ++i;
            break;
        }
        case State::Iac: {
            std::uint8_t b = in[i++];
            if (b == kIac) {
                data.push_back(static_cast<char>(kIac));
                crPending_ = false;
                state_ = State::Data;
            } else if (b >= kWill) {
                verb_ = b;
                state_ = State::Verb;
            } else if (b == kSb) {
                state_ = State::Sb;
            } else {
                state_ = State::Data;  // NOP, GA, DM, BRK, AYT and the rest carry no data
            }
            break;
        }
        case State::Verb:
            Negotiate(verb_, in[i++], answers);
            state_ = State::Data;
            break;
        case State::Sb: {
            // Sub-negotiation of an option we never agreed to: skipped up to IAC SE, however
            // long, and nothing of it is kept.  One that never ends never becomes text.
            const void* hit = std::memchr(in.data() + i, kIac, n - i);
            if (!hit) {
                i = n;
            } else {
                i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - in.data()) + 1;
                state_ = State::SbIac;
            }
            break;
        }
        case State::SbIac: {
            std::uint8_t b = in[i++];
            if (b == kSe) state_ = State::Data;
            else if (b == kIac) state_ = State::Sb;   // a doubled 0xFF inside the sub-negotiation
            else state_ = State::Sb;
            break;
        }
        }
    }
}

void TelnetCodec::Encode(std::span<const std::uint8_t> in, std::string& out) {
    std::size_t i = 0;
    const std::size_t n = in.size();
    while (i < n) {
        const void* hit = std::memchr(in.data() + i, kIac, n - i);
        std::size_t j = hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - in.data()) : n;
        out.append(reinterpret_cast<const char*>(in.data() + i), j - i);
        if (j == n) break;
        out.push_back(static_cast<char>(kIac));
        out.push_back(static_cast<char>(kIac));
        i = j + 1;
    }
}

}  // namespace plat
