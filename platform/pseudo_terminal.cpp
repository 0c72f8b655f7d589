/*
 * Opens a pseudo-terminal pair and moves bytes through its master end, which is kept non-blocking.
 * Open sets the slave's mode by opening it briefly and closing it again; until a program opens the
 * slave by its path, a read on the master fails with EIO, which Read reports as 0 like an empty
 * line. ReadFor gathers Read results under poll until its time or byte count runs out, and Write
 * loops until every byte is taken.
 */
#include "platform/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"

namespace plat {

PseudoTerminal::~PseudoTerminal() { Close(); }

bool PseudoTerminal::Open(bool raw) {
    Close();
    // O_NOCTTY keeps the pair from becoming this process's controlling terminal; O_CLOEXEC keeps
    // the master out of programs started later.
    int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0) return false;
    if (::grantpt(m) != 0 || ::unlockpt(m) != 0) {
        ::close(m);
        return false;
    }
    char name[128];
    if (::ptsname_r(m, name, sizeof name) != 0) {
        ::close(m);
        return false;
    }
    // Raw mode on the slave, so bytes pass both ways untouched.
    int s = raw ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    // The slave is held open only to set its mode and is closed at once.
    if (s >= 0) {
        termios t{};
        if (tcgetattr(s, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(s, TCSANOW, &t);
        }
        ::close(s);
    }
    // Without O_NONBLOCK a Read with nothing waiting would block instead of returning 0.
    int flags = ::fcntl(m, F_GETFL);
    ::fcntl(m, F_SETFL, flags | O_NONBLOCK);
    master_ = m;
    slavePath_ = name;
    return true;
}

void PseudoTerminal::Close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    slavePath_.clear();
}

long PseudoTerminal::Read(std::span<std::uint8_t> into) {
    if (master_ < 0) return -1;
    for (;;) {
        ssize_t n = ::read(master_, into.data(), into.size());
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        // EIO: no slave is open at the moment; nothing to read.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EIO) return 0;
        return -1;
    }
}

std::string PseudoTerminal::ReadFor(std::uint32_t ms, std::size_t max) {
    std::string got;
    std::uint32_t start = NowMs();
    std::uint8_t buf[4096];
    while (got.size() < max) {
        std::uint32_t spent = ElapsedMs(start);
        if (spent >= ms) break;
        pollfd p{master_, POLLIN, 0};
        // The poll waits only for the time left: with ms 500 and 120 spent it waits up to 380; a
        // timeout or poll error ends the gathering.
        if (::poll(&p, 1, static_cast<int>(ms - spent)) <= 0) break;
        // An event without POLLIN, such as a hangup while no slave is open, makes poll answer at
        // once; the short sleep keeps the loop from spinning until the time runs out.
        if (!(p.revents & POLLIN)) {
            SleepMs(5);
            continue;
        }
        // The chunk is capped by what max still allows, so got never grows past max.
        long n = Read(std::span(buf, std::min(sizeof buf, max - got.size())));
        if (n < 0) break;
        got.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    }
    return got;
}

bool PseudoTerminal::Cooked() const {
    termios t{};
    if (master_ < 0 || tcgetattr(master_, &t) != 0) return false;
    // Both echo and line editing must be on; either one alone is not counted as cooked.
    return (t.c_lflag & ECHO) && (t.c_lflag & ICANON);
}

bool PseudoTerminal::Write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace plat
