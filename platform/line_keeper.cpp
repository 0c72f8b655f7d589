// One listening socket per port, shared by every node of the board that names the port.
//
// The first node of a port starts the port's keeper: a small process of its own (forked
// twice, in a session of its own, so it outlives the node that started it and never
// stays a zombie) that holds the listening socket and a Unix socket in the board's work
// directory ("LINE-<port>.SOCK").  Every node of the port connects there and is handed
// the listening socket (SCM_RIGHTS); the connection stays open for the life of the node
// process, which is how the keeper knows its nodes.  When the last node is gone, the
// keeper removes its Unix socket and ends.
//
// A keeper that is gone (killed, or stopped together with the node that started it) is
// replaced: every node looks at its link now and then, and the first to find it
// closed starts a new keeper on the socket it holds - every node of the port holds
// it - while the others join that one.  A node that starts meanwhile waits for them.
//
// A free node waits in accept() on the shared socket, so the kernel hands each caller
// to exactly one free node.  A caller left waiting longer than kBusyAfterMs means no
// node is free: the keeper then tells him, and every caller queued with him, so.
//
// Starting and stopping a keeper happen under a lock on the work directory (flock), so
// two nodes never start two keepers, and a keeper never ends while a node joins.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "platform/modem_core.h"

namespace plat::modem {
namespace {

constexpr int kMaxNodes = 1000;
constexpr int kJoinTimeoutMs = 5000;
constexpr Ms kLookMs = 200;

Ms Since(Ms start) { return Now() - start; }

std::string SocketName(const Endpoint& ep) {
    std::string name = "LINE-";
    for (char c : ep.host) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '.') ? c : '_';
    if (!ep.host.empty()) name += '-';
    return name + ep.port + ".SOCK";
}

// The address of name in the directory open as dirFd; a long directory path is reached
// through the descriptor, so any board directory will do.
bool UnixAddress(const std::string& dir, int dirFd, const std::string& name, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    std::string path = dir + "/" + name;
    if (path.size() >= sizeof addr.sun_path) path = "/proc/self/fd/" + std::to_string(dirFd) + "/" + name;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

bool SendFd(int link, int fd) {
    char byte = 'L';
    iovec iov{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    return ::sendmsg(link, &msg, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

int ReceiveFd(int link) {
    pollfd p{link, POLLIN, 0};
    if (::poll(&p, 1, kJoinTimeoutMs) <= 0) return -1;
    char byte = 0;
    iovec iov{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (::recvmsg(link, &msg, MSG_CMSG_CLOEXEC) != 1) return -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
            return fd;
        }
    }
    return -1;
}

// The keeper's life: hand the listening socket to every node that joins, answer callers
// nobody takes with the busy text, end when the last node has gone.  It uses no memory
// of its own (it runs in a copy of the node that started it).
[[noreturn]] void RunKeeper(int listenFd, int unixFd, int dirFd, const char* name, bool web) {
    static std::array<pollfd, kMaxNodes + 2> fds;
    int nodes = 0;
    Ms queuedSince = 0;  // since when a caller has waited, 0: none waits
    for (;;) {
        // fds[0]: nodes joining; fds[1]: callers (looked at only while none is known to
        // wait, so that a waiting caller does not wake the keeper all the time).
        fds[0] = {unixFd, POLLIN, 0};
        fds[1] = {queuedSince == 0 ? listenFd : -1, POLLIN, 0};
        int timeout = -1;
        if (queuedSince != 0)
            timeout = static_cast<int>(std::min<Ms>(kLookMs, kBusyAfterMs - std::min(Since(queuedSince), kBusyAfterMs)));
        if (nodes == 0) timeout = timeout < 0 ? static_cast<int>(kLookMs) : std::min(timeout, static_cast<int>(kLookMs));
        int rc = ::poll(fds.data(), static_cast<nfds_t>(nodes + 2), timeout);
        if (rc < 0 && errno != EINTR) ::_exit(1);
        if (rc > 0 && (fds[0].revents & POLLIN)) {
            int link = ::accept4(unixFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (link >= 0) {
                if (nodes < kMaxNodes && SameUser(link) && SendFd(link, listenFd)) fds[2 + nodes++] = {link, POLLIN, 0};
                else ::close(link);
            }
        }
        for (int i = 2; rc > 0 && i < nodes + 2; ++i) {
            if (fds[i].revents == 0) continue;
            char junk[64];
            ssize_t n = ::recv(fds[i].fd, junk, sizeof junk, MSG_DONTWAIT);
            if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) continue;
            ::close(fds[i].fd);  // that node has gone
            fds[i] = fds[1 + nodes--];
            fds[i].revents = 0;
            --i;
        }
        if (queuedSince == 0) {
            if (rc > 0 && (fds[1].revents & POLLIN)) queuedSince = Now();
        } else {
            // Looked at every kLookMs: a queue found empty in between starts the wait anew,
            // so only a caller nobody took for the whole wait hears that all are busy.
            pollfd waiting{listenFd, POLLIN, 0};
            if (::poll(&waiting, 1, 0) <= 0) {
                queuedSince = 0;
            } else if (Since(queuedSince) >= kBusyAfterMs) {
                // No node took a caller for the whole wait: every node is busy, and
                // every caller queued now hears so at once.
                for (int caller; (caller = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) TurnAway(caller, web);
                queuedSince = 0;
            }
        }
        if (nodes == 0 && ::flock(dirFd, LOCK_EX | LOCK_NB) == 0) {
            pollfd joining{unixFd, POLLIN, 0};
            if (::poll(&joining, 1, 0) == 0) {
                ::unlinkat(dirFd, name, 0);
                ::_exit(0);
            }
            ::flock(dirFd, LOCK_UN);
        }
    }
}

// Starts the keeper of a port on the listening socket listenFd (the caller holds the
// directory lock; the socket stays the caller's too).
bool StartKeeper(const std::string& dir, int dirFd, int listenFd, const std::string& name, bool web,
                 std::string& error, int& errNo) {
    sockaddr_un addr{};
    if (!UnixAddress(dir, dirFd, name, addr)) {
        errNo = ENAMETOOLONG;
        error = "cannot make the line's socket in " + dir + ": " + std::strerror(errNo);
        return false;
    }
    ::unlinkat(dirFd, name.c_str(), 0);  // left by a keeper that was killed
    UniqueFd unixFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!unixFd || ::bind(unixFd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(unixFd.Get(), 64) != 0) {
        errNo = errno;
        error = "cannot make the line's socket " + dir + "/" + name + ": " + std::strerror(errNo);
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        errNo = errno;
        error = std::string("cannot start the line keeper: ") + std::strerror(errNo);
        ::unlinkat(dirFd, name.c_str(), 0);
        return false;
    }
    if (child == 0) {
        // Only the two sockets and the directory stay open, as 3 to 5.  The directory
        // is opened anew: the lock belongs to an open directory, and the node's is not
        // the keeper's.
        const int keep[3] = {listenFd, unixFd.Get(), ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        BecomeHelper("line-keeper", keep);
        RunKeeper(3, 4, 5, name.c_str(), web);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// One node's membership of a port's keeper: the link that counts it, and the socket.
struct Membership {
    UniqueFd link;
    UniqueFd listener;
};
std::map<std::string, Membership> g_members;

bool Join(const std::string& dir, int dirFd, const std::string& name, Membership& m) {
    sockaddr_un addr{};
    if (!UnixAddress(dir, dirFd, name, addr)) return false;
    UniqueFd link(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!link || ::connect(link.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    if (!SameUser(link.Get())) return false;
    UniqueFd listener(ReceiveFd(link.Get()));
    if (!listener) return false;
    m.link = std::move(link);
    m.listener = std::move(listener);
    return true;
}

UniqueFd OpenDir(const std::string& dir, std::string& error, int& errNo) {
    UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) {
        errNo = errno;
        error = "cannot open " + dir + ": " + std::strerror(errNo);
    }
    return dirFd;
}

void LockDir(int dirFd) {
    while (::flock(dirFd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// The keeper of a member's port has gone (killed, or ended with the node that started
// it): the port is kept by a new one, which another node may have started already;
// else this node starts it on the socket it holds, which every node of the port shares.
void ReplaceKeeper(const std::string& dir, const std::string& name, bool web, Membership& m) {
    std::string error;
    int errNo = 0;
    UniqueFd dirFd = OpenDir(dir, error, errNo);
    if (!dirFd) return;
    LockDir(dirFd.Get());
    Membership renewed;
    m.link.Reset();  // the old link is of no use, whatever comes
    if (Join(dir, dirFd.Get(), name, renewed) ||
        (StartKeeper(dir, dirFd.Get(), m.listener.Get(), name, web, error, errNo) &&
         Join(dir, dirFd.Get(), name, renewed))) {
        // The socket handed over is the one this node holds; the node goes on with
        // its own descriptor of it.
        m.link = std::move(renewed.link);
    }
    ::flock(dirFd.Get(), LOCK_UN);
}

bool KeeperGone(int link) {
    pollfd p{link, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char junk[64];
    const ssize_t n = ::recv(link, junk, sizeof junk, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

}  // namespace

void BecomeHelper(const char* name, const int (&keep)[3]) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    ::prctl(PR_SET_NAME, name);  // what ps shows for it
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int null = ::open("/dev/null", O_RDWR);
    for (int std = 0; std < 3; ++std) ::dup2(null, std);
    int moved[3];
    for (int i = 0; i < 3; ++i) moved[i] = ::fcntl(keep[i], F_DUPFD_CLOEXEC, 10);
    for (int i = 0; i < 3; ++i) ::dup2(moved[i], 3 + i);
    ::close_range(6, ~0U, 0);
}

int SharedListener(const std::string& dir, const Endpoint& ep, std::string& error, int& errNo) {
    const std::string name = SocketName(ep);
    const std::string key = dir + "\n" + name;
    auto it = g_members.find(key);
    if (it != g_members.end()) return it->second.listener.Get();
    UniqueFd dirFd = OpenDir(dir, error, errNo);
    if (!dirFd) return -1;
    // While the other nodes of the port hold its socket but have not yet replaced a
    // keeper that has gone, the port cannot be listened on anew: wait for them.
    const Ms start = Now();
    Membership m;
    for (;;) {
        LockDir(dirFd.Get());
        bool ok = Join(dir, dirFd.Get(), name, m);
        if (!ok) {
            error.clear();
            UniqueFd listener = BindListener(ep, false, error, errNo);
            ok = listener && StartKeeper(dir, dirFd.Get(), listener.Get(), name, ep.web, error, errNo) &&
                 Join(dir, dirFd.Get(), name, m);
        }
        ::flock(dirFd.Get(), LOCK_UN);
        if (ok) break;
        if (errNo != EADDRINUSE || Since(start) >= kJoinTimeoutMs) {
            if (error.empty()) {
                errNo = EIO;
                error = "cannot reach the keeper of " + dir + "/" + name;
            }
            return -1;
        }
        ::poll(nullptr, 0, static_cast<int>(kLookMs));
    }
    return g_members.emplace(key, std::move(m)).first->second.listener.Get();
}

int WatchSharedListener(const std::string& dir, const Endpoint& ep, bool& renewed) {
    renewed = false;
    auto it = g_members.find(dir + "\n" + SocketName(ep));
    if (it == g_members.end()) return -1;
    Membership& m = it->second;
    if (!m.link || KeeperGone(m.link.Get())) {
        ReplaceKeeper(dir, SocketName(ep), ep.web, m);
        renewed = true;
    }
    return m.link ? m.link.Get() : -1;
}

void LeaveSharedListener(const std::string& dir, const Endpoint& ep) {
    g_members.erase(dir + "\n" + SocketName(ep));
}

}  // namespace plat::modem
