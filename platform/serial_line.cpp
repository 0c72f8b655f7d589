#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"

namespace plat {
namespace {

speed_t SpeedCode(std::uint32_t bps) {
    switch (bps) {
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        case 460800: return B460800;
        default: return B0;
    }
}

}  // namespace

SerialLine::SerialLine(std::string devicePath, std::uint32_t initBaud)
    : path_(std::move(devicePath)), initBaud_(initBaud) {}

SerialLine::~SerialLine() { Close(); }

bool SerialLine::Fail(const char* what) {
    lastErrorNumber_ = errno;
    lastError_ = std::string(what) + ": " + std::strerror(lastErrorNumber_);
    return false;
}

bool SerialLine::Open() {
    Close();
    // Only an existing device is opened; it must not become our controlling terminal,
    // and no read may ever block.
    int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(path_.c_str());
    fd_ = fd;
    lastError_.clear();
    lastErrorNumber_ = 0;
    (void)initBaud_;
    return true;
}

void SerialLine::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (handoverFd_ >= 0) {
        ::close(handoverFd_);
        handoverFd_ = -1;
    }
    haveConfig_ = false;
}

LineHandover SerialLine::Handover() {
    if (fd_ >= 0) return {fd_, nullptr};
    if (handoverFd_ < 0) handoverFd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return {handoverFd_, nullptr};
}

bool SerialLine::SetLineControl() {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return Fail("tcgetattr");
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    t.c_cflag |= CS8 | CREAD;
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return Fail("tcsetattr");
    return true;
}

bool SerialLine::SetSpeed(std::uint32_t bps) {
    if (fd_ < 0) return false;
    speed_t code = SpeedCode(bps);
    if (code == B0) {
        errno = EINVAL;
        return Fail("speed");
    }
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return Fail("tcgetattr");
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return Fail("tcsetattr");
    return true;
}

void SerialLine::SetDtr(bool up) {
    if (fd_ < 0) return;
    int bits = TIOCM_DTR;
    // A pseudo-terminal has no modem lines; the request fails there and changes nothing.
    (void)::ioctl(fd_, up ? TIOCMBIS : TIOCMBIC, &bits);
}

bool SerialLine::ReadDeviceConfig() {
    haveConfig_ = false;
    if (tcgetattr(fd_, &config_) != 0) return Fail("tcgetattr");
    haveConfig_ = true;
    return true;
}

bool SerialLine::WriteDeviceConfig() {
    if (!haveConfig_) {
        errno = ENOTTY;
        return Fail("no settings read");
    }
    termios t = config_;
    speed_t in = cfgetispeed(&t);
    speed_t out = cfgetospeed(&t);
    cfmakeraw(&t);
    cfsetispeed(&t, in);
    cfsetospeed(&t, out);
    // Reads return at once with what has arrived.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // RTS/CTS handshake; carrier is read from the modem status and never hangs the
    // descriptor up, and closing the port leaves DTR as it is (a door may take the
    // connected modem over).
    t.c_cflag |= CRTSCTS | CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return Fail("tcsetattr");
    return true;
}

bool SerialLine::Carrier() {
    if (fd_ < 0) return false;
    int status = 0;
    if (::ioctl(fd_, TIOCMGET, &status) == 0) return (status & TIOCM_CD) != 0;
    // No modem lines (a pseudo-terminal): the caller is there while the other side is open.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return true;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

long SerialLine::Read(std::span<std::uint8_t> into) {
    if (fd_ < 0) return -1;
    if (into.empty()) return 0;
    for (;;) {
        ssize_t n = ::read(fd_, into.data(), into.size());
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        Fail("read");
        return -1;
    }
}

long SerialLine::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return -1;
    std::size_t done = 0;
    int fullWaits = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            Fail("write");
            return done > 0 ? static_cast<long>(done) : -1;
        }
        // The output buffer is full (flow control holds it): wait for room, but
        // not for ever when the other side has stopped taking bytes.
        if (++fullWaits > 300) break;
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 100) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) break;
    }
    return static_cast<long>(done);
}

bool SerialLine::WaitInput(std::uint32_t ms) {
    if (fd_ < 0) {
        SleepMs(ms);
        return false;
    }
    std::uint32_t start = NowMs();
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(ms));
    if (r > 0 && (p.revents & POLLIN) && !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
    if (r > 0) {
        // Hung up with nothing to read: poll would answer at once for ever, so the
        // rest of the wait is slept instead of spun.
        std::uint32_t spent = ElapsedMs(start);
        if (spent < ms) SleepMs(ms - spent);
    }
    return false;
}

std::size_t SerialLine::OutputPending() {
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &n) != 0 || n < 0) return 0;
    return static_cast<std::size_t>(n);
}

}  // namespace plat
