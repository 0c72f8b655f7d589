// The modem's command side: AT command lines, answering, hanging up and dialling out,
// and the result texts the node reads.
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "platform/modem_core.h"

namespace plat::modem {

void ModemCore::Answer() {
    if (state_ == CallState::Ringing) {
        state_ = CallState::Connected;
        Result("CONNECT " + std::to_string(baud_));
        ServiceConnected();
    } else if (state_ == CallState::Idle) {
        Result("NO CARRIER");
    }
}

void ModemCore::Hangup(bool report) {
    if (state_ == CallState::Idle) return;
    bool wasCall = state_ == CallState::Connected;
    EndCall();
    if (wasCall) {
        // Nothing of the call outlives it: what the caller sent and the node has not
        // read is dropped, and the modem takes no command and no caller until the node
        // resets it (drops and raises DTR).
        inbox_.clear();
        inboxHead_ = 0;
        command_.clear();
        spent_ = true;
    }
    if (report && wasCall) Result("NO CARRIER");
}

void ModemCore::CommandByte(std::uint8_t b) {
    if (state_ == CallState::Dialing) return;
    if (echo_) PushInbox(std::string_view(reinterpret_cast<const char*>(&b), 1));
    if (b == '\r') {
        std::string line;
        line.swap(command_);
        Command(line);
    } else if (b == '\b' || b == 127) {
        if (!command_.empty()) command_.pop_back();
    } else if (b != '\n' && command_.size() < kCommandCap) {
        command_.push_back(static_cast<char>(b));
    }
}

void ModemCore::ResetSettings() {
    echo_ = true;
    autoAnswer_ = 0;
    offHook_ = false;
}

void ModemCore::Command(std::string_view line) {
    // As a Hayes modem does, wait for "AT": what comes before it is not a command.
    std::size_t at = 0;
    while (at + 1 < line.size() && !(Upper(line[at]) == 'A' && Upper(line[at + 1]) == 'T')) ++at;
    if (at + 1 >= line.size()) return;
    line.remove_prefix(at);
    std::size_t i = 2;
    auto number = [&]() {
        int v = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && v < 100000) v = v * 10 + (line[i++] - '0');
        return v;
    };
    while (i < line.size()) {
        char c = Upper(line[i++]);
        switch (c) {
        case 'A':
            Answer();
            return;
        case 'D':
            Dial(line.substr(i));
            return;
        case 'E':
            echo_ = number() != 0;
            break;
        case 'H':
            if (number() == 0) {
                offHook_ = false;
            } else {
                offHook_ = true;
                if (state_ == CallState::Ringing) TurnAwayCaller();
            }
            break;
        case 'Z':
            number();
            ResetSettings();
            break;
        case '&':
            if (i < line.size() && Upper(line[i++]) == 'F') ResetSettings();
            number();
            break;
        case 'S': {
            int reg = number();
            if (i < line.size() && line[i] == '=') {
                ++i;
                int v = number();
                if (reg == 0) autoAnswer_ = std::min(v, 255);
            } else if (i < line.size() && line[i] == '?') {
                ++i;
            }
            break;
        }
        default:
            number();  // any other command with its number
            break;
        }
    }
    Result("OK");
}

void ModemCore::Dial(std::string_view number) {
    // Dial modifiers before the number (T tone, P pulse, W wait, "," pause) go; then
    // "tcp:host:port" dials a raw byte stream, "telnet:host:port" a telnet peer, and a
    // bare "host:port" speaks what the line itself speaks.
    bool telnet = ep_.telnet;
    while (!number.empty()) {
        if (StartsWithWord(number, "tcp:")) {
            telnet = false;
            number.remove_prefix(4);
            break;
        }
        if (StartsWithWord(number, "telnet:")) {
            telnet = true;
            number.remove_prefix(7);
            break;
        }
        const char f = Upper(number.front());
        if (f != ' ' && f != 'T' && f != 'P' && f != 'W' && f != ',') break;
        number.remove_prefix(1);
    }
    while (!number.empty() && (number.back() == ' ' || number.back() == ';')) number.remove_suffix(1);
    if (state_ == CallState::Ringing) TurnAwayCaller();
    if (state_ != CallState::Idle) {
        Result("ERROR");
        return;
    }
    std::string host, port;
    if (!ParseHostPort(number, true, host, port)) {
        Result("NO CARRIER");
        return;
    }
    StopListening();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0 || !res) {
        Result("NO CARRIER");
        return;
    }
    int fd = ::socket(res->ai_family, res->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, res->ai_protocol);
    int rc = fd < 0 ? -1 : ::connect(fd, res->ai_addr, res->ai_addrlen);
    int err = errno;
    ::freeaddrinfo(res);
    if (fd < 0) {
        Result("NO CARRIER");
        return;
    }
    StartCall(fd, TelnetCodec::Role::Client, telnet);
    if (rc == 0) {
        state_ = CallState::Connected;
        Watch(fd, kCallEvents);
        Result("CONNECT " + std::to_string(baud_));
    } else if (err == EINPROGRESS) {
        state_ = CallState::Dialing;
        dialDeadline_ = Now() + opt_.DialTimeoutMs;
        Watch(fd, EPOLLOUT);
    } else {
        EndCall();
        Result(err == ECONNREFUSED ? "BUSY" : "NO CARRIER");
    }
}

void ModemCore::Result(std::string_view text) {
    PushInbox("\r\n");
    PushInbox(text);
    PushInbox("\r\n");
}

}  // namespace plat::modem
