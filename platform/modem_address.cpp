// The names a virtual modem line is made for and the numbers it dials:
// "telnet:PORT", "tcp:HOST:PORT", "ssh:PORT", "web:PORT", "host:port", "[::1]:port".
#include "platform/modem_core.h"

namespace plat::modem {
namespace {

// Takes one to five digits whose value lies in 1..65535 and writes it back without leading zeros:
// "0080" gives "80", while "0" and "70000" fail.
bool ParsePort(std::string_view s, std::string& port) {
    if (s.empty() || s.size() > 5) return false;
    unsigned long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (v == 0 || v > 65535) return false;
    port = std::to_string(v);
    return true;
}

}  // namespace

bool ParseHostPort(std::string_view s, bool hostRequired, std::string& host, std::string& port) {
    host.clear();
    // A bracketed host must be followed at once by ":" and a port: "[::1]:23" gives host "::1" and
    // port "23", and "[]:23" fails.
    if (!s.empty() && s.front() == '[') {
        auto close = s.find(']');
        if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != ':') return false;
        host = std::string(s.substr(1, close - 1));
        return !host.empty() && ParsePort(s.substr(close + 2), port);
    }
    auto colon = s.rfind(':');
    // With no colon the whole text is the port, which is allowed only when no host is required;
    // "23" leaves host empty.
    if (colon == std::string_view::npos) return !hostRequired && ParsePort(s, port);
    host = std::string(s.substr(0, colon));
    // The last colon splits host from port, so an unbracketed host with a colon of its own, as in
    // "::1:23", fails.
    if (host.empty() || host.find(':') != std::string::npos) return false;
    return ParsePort(s.substr(colon + 1), port);
}

bool StartsWithWord(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(s[i]) != Upper(word[i])) return false;
    return true;
}

// Prefixes match in any case and are cut by their length; ssh and web are only ever set here,
// never cleared.
bool ParseDevice(std::string_view dev, Endpoint& ep) {
    std::string_view rest;
    if (StartsWithWord(dev, "telnet:")) {
        ep.telnet = true;
        rest = dev.substr(7);
    } else if (StartsWithWord(dev, "tcp:")) {
        ep.telnet = false;
        rest = dev.substr(4);
    } else if (StartsWithWord(dev, "ssh:")) {
        ep.telnet = false;
        ep.ssh = true;
        rest = dev.substr(4);
    } else if (StartsWithWord(dev, "web:")) {
        ep.telnet = false;
        ep.web = true;
        rest = dev.substr(4);
    } else {
        return false;
    }
    return ParseHostPort(rest, false, ep.host, ep.port);
}

}  // namespace plat::modem
