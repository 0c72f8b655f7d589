#include "platform/line_pump.h"

#include <sys/socket.h>
#include <unistd.h>

#include <span>

namespace plat {

std::size_t Pump::FromConn() {
    std::size_t took = 0;
    while (toProg.Size() < kBufferCap && !lost) {
        ssize_t n = ::recv(conn, buf.data(), buf.size(), MSG_DONTWAIT);
        if (n > 0) {
            took += static_cast<std::size_t>(n);
            std::span<const std::uint8_t> in{buf.data(), static_cast<std::size_t>(n)};
            if (web) {
                if (!web->Decode(in, toProg.Back(), toConn.Back())) {
                    // The caller closed the call: the answer goes out, then the line is gone.
                    ToConn();
                    LineGone();
                    return took;
                }
            } else if (telnet) telnet->Decode(in, toProg.Back(), toConn.Back(), TelnetCodec::CrFold::Rfc);
            else toProg.Back().append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < buf.size()) return took;  // drained: the next poll tells
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && WouldBlock()) return took;
        if (n < 0 && errno == ENOTSOCK) {  // a serial device handed over through a pseudo-terminal
            n = ::read(conn, buf.data(), buf.size());
            if (n > 0) {
                took += static_cast<std::size_t>(n);
                toProg.Back().append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (WouldBlock() || errno == EINTR)) return took;
        }
        LineGone();
        return took;
    }
    return took;
}

std::size_t Pump::FromProg() {
    std::size_t took = 0;
    while (prog && !progEof && toConn.Size() < kBufferCap) {
        ssize_t n = ::read(prog.Get(), buf.data(), buf.size());
        if (n > 0) {
            took += static_cast<std::size_t>(n);
            if (lost) continue;
            std::span<const std::uint8_t> out{buf.data(), static_cast<std::size_t>(n)};
            if (web) web::WsCodec::Encode(out, toConn.Back());
            else if (telnet) TelnetCodec::Encode(out, toConn.Back());
            else toConn.Back().append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < buf.size()) return took;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && WouldBlock()) return took;
        progEof = true;  // end of file, or EIO from a pseudo-terminal whose program ended
    }
    return took;
}

void Pump::ToProg() {
    while (prog && !toProg.Empty()) {
        // send() so that a program that has gone cannot raise SIGPIPE in the node.
        ssize_t n = ::send(prog.Get(), toProg.Front(), toProg.Size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(prog.Get(), toProg.Front(), toProg.Size());
        if (n > 0) {
            toProg.Consume(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && WouldBlock()) return;
        toProg.Clear();  // the program closed its input
        return;
    }
}

void Pump::ToConn() {
    while (!lost && !toConn.Empty()) {
        ssize_t n = ::send(conn, toConn.Front(), toConn.Size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(conn, toConn.Front(), toConn.Size());
        if (n > 0) {
            toConn.Consume(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && WouldBlock()) return;
        LineGone();
        return;
    }
}

void Pump::LineGone() {
    // Like a carrier drop.  The program's end stays open for a moment, what it writes
    // is dropped: a transfer that was just finishing (the caller hung up as soon as
    // the last file was in) ends with its own exit code, not with a broken pipe.
    lost = true;
    toConn.Clear();
    toProg.Clear();
}

}  // namespace plat
