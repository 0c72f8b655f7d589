/*
 * The local console keeps one process-wide Console record: its raw-mode state, a screen image, the
 * input bytes not yet decoded and an optional tap. Each write goes to the image first, then to the
 * tap, then to the terminal, translated to UTF-8 when the locale asks for it. Input moves from
 * PullInput into the byte buffer, through TakeKey and the decoder into the Ready queue, and
 * ConsoleKeyReady and ConsoleReadKey serve keys from that queue. Until ConsoleStart runs, terminal
 * is false and nothing reaches the real terminal; ConsoleStart saves the settings, enters raw mode
 * and hooks exit and fatal signals so RestoreRaw can put the settings back.
 */
#include "platform/console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"

namespace plat {
namespace {

// How long the rest of an escape sequence may take before an ESC counts alone.
constexpr int kEscapeWaitMs = 50;

struct Console {
    bool started = false;
    bool terminal = false;
    // Set only by ConsoleUseHeadless; it makes ConsoleWatched true although terminal is false.
    bool standIn = false;  // a test's or driver's console (ConsoleUseHeadless)
    // Decided from the locale even without a terminal, but only used when terminal is true.
    bool utf8 = false;
    bool rawSaved = false;
    // The settings from before raw mode; ConsoleResume re-enters raw mode from them.
    termios saved{};
    ScreenImage screen;
    // Bytes read or fed but not yet decoded; TakeKey removes them from the front.
    std::vector<std::uint8_t> input;
    std::function<void(std::string_view)> tap;
};

// A function-local static, so it is built on first use from any of the entry points.
Console& C() {
    static Console c;
    return c;
}

// Kept outside the object so the signal handler touches only plain data.
volatile sig_atomic_t g_rawActive = 0;
// A copy of saved for RestoreRaw, which the signal handler and atexit reach without the Console
// object.
termios g_savedForSignal{};

void RestoreRaw() {
    // Guarded by the flag, so a second call (atexit after ConsoleRestore, or a signal after that)
    // does nothing.
    if (g_rawActive) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedForSignal);
        g_rawActive = 0;
    }
}

// Raw mode from the terminal's own settings: whole bytes, one at a time.
bool EnterRaw(const termios& saved) {
    termios raw = saved;
    // cfmakeraw also turns off echo and the signal keys, so Ctrl+C arrives as a byte; VMIN 1 with
    // VTIME 0 makes a read wait for at least one byte.
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return false;
    // Set only after tcsetattr succeeds; a failure leaves RestoreRaw with nothing to undo.
    g_rawActive = 1;
    return true;
}

void OnFatalSignal(int sig) {
    RestoreRaw();
    // After restoring the terminal, the default action is put back and the signal raised again, so
    // the process ends as that signal would have ended it.
    signal(sig, SIG_DFL);
    raise(sig);
}

bool LocaleIsUtf8() {
    // The first non-empty variable decides: LC_ALL="C" gives false even when LANG is
    // "en_US.UTF-8". LANG="en_US.UTF-8" lowercases to "en_us.utf-8" and gives true; all three
    // unset or empty gives false.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v == nullptr || *v == '\0') continue;
        std::string s(v);
        for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
    }
    return false;
}

void WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A write may take only part of the bytes; the loop moves on by what was taken.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A non-blocking descriptor that is full: wait up to 100 ms for room, then try again.
            // Any other error drops the rest.
            if (errno == EAGAIN) {
                pollfd pf{fd, POLLOUT, 0};
                ::poll(&pf, 1, 100);
                continue;
            }
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Draws on the terminal: escape sequences pass as they are, characters of the
// code page become UTF-8 when the terminal wants it.
void Draw(std::string_view bytes) {
    Console& c = C();
    if (!c.terminal) return;
    if (!c.utf8) {
        WriteAll(STDOUT_FILENO, bytes);
        return;
    }
    std::string out;
    // A guess at room for the UTF-8 growth; a larger result only reallocates.
    out.reserve(bytes.size() + bytes.size() / 2);
    bool inSequence = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<std::uint8_t>(bytes[i]);
        if (inSequence) {
            out.push_back(static_cast<char>(b));
            // A sequence ends at its first byte in 0x40..0x7E, except for the "[" right after ESC,
            // which is in that range too. For ESC [ 1 ; 3 1 m, "[" keeps the sequence open and "m"
            // closes it.
            if (b >= 0x40 && b <= 0x7E && !(b == '[' && i > 0 && bytes[i - 1] == 27)) inSequence = false;
            continue;
        }
        if (b == 27) {
            inSequence = true;
            out.push_back(static_cast<char>(b));
        } else if (b == 7 || b == 8 || b == 9 || b == 10 || b == 13 || b == 0) {
            out.push_back(static_cast<char>(b));
        } else {
            AppendUtf8(out, b);
        }
    }
    WriteAll(STDOUT_FILENO, out);
}

// Reads what the terminal has sent, without waiting.
void PullInput() {
    Console& c = C();
    if (!c.terminal) return;
    std::uint8_t buf[256];
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // A zero timeout never waits: the loop reads 256-byte chunks until nothing more is ready.
        // End of input or an error stops it as well.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) return;
        c.input.insert(c.input.end(), buf, buf + n);
    }
}

bool WaitTerminal(int ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = ::poll(&p, 1, ms);
    // poll answering without POLLIN means hang-up or error. The sleep keeps callers that loop on
    // this from spinning; a negative wait sleeps one second.
    if (r > 0 && !(p.revents & POLLIN)) {
        // The terminal is gone: nothing will come, and poll would answer at once.
        SleepMs(ms < 0 ? 1000u : static_cast<std::uint32_t>(ms));
        return false;
    }
    return r > 0;
}

// Decodes the first key of the input; with a terminal, a sequence that may go on
// gets a short while to arrive.
bool TakeKey(ConsoleKey& key) {
    Console& c = C();
    while (!c.input.empty()) {
        std::size_t used = 0;
        // Headless input is all there already, so final is true and nothing waits; only with a
        // terminal can the decoder answer Incomplete.
        KeyDecode r = DecodeConsoleKey(c.input, !c.terminal, c.utf8 && c.terminal, key, used);
        if (r == KeyDecode::Incomplete) {
            // Part of a possible sequence: give the rest 50 ms. If bytes come, decode again with
            // them; if not, decode with final true, so a lone ESC becomes the Escape key.
            if (WaitTerminal(kEscapeWaitMs)) {
                PullInput();
                continue;
            }
            r = DecodeConsoleKey(c.input, true, c.utf8, key, used);
        }
        // Skipped bytes are dropped too, and the loop goes on to what follows; the clamp keeps the
        // erase inside the buffer.
        c.input.erase(c.input.begin(), c.input.begin() + static_cast<long>(std::min(used, c.input.size())));
        if (r == KeyDecode::Key) return true;
    }
    return false;
}

std::deque<ConsoleKey>& Ready() {
    // Decoded keys wait here; ConsoleKeyReady adds at most one per call.
    static std::deque<ConsoleKey> keys;
    return keys;
}

}  // namespace

void ConsoleStart() {
    Console& c = C();
    if (c.started) return;
    c.started = true;
    // Both ends must be terminals; a redirected input or output makes the console headless.
    c.terminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
    c.utf8 = LocaleIsUtf8();
    if (!c.terminal) return;
    if (tcgetattr(STDIN_FILENO, &c.saved) != 0) {
        c.terminal = false;
        return;
    }
    // Copied before raw mode is entered, so a signal right after EnterRaw already finds the right
    // settings.
    g_savedForSignal = c.saved;
    if (!EnterRaw(c.saved)) {
        c.terminal = false;
        return;
    }
    std::atexit(RestoreRaw);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction sa {};
        sa.sa_handler = OnFatalSignal;
        sigemptyset(&sa.sa_mask);
        // SA_RESETHAND lets the same signal arriving again during the handler take its default
        // action.
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

void ConsoleRestore() { RestoreRaw(); }

void ConsoleResume() {
    Console& c = C();
    // Does nothing when headless or still in raw mode, so it pairs only with a ConsoleRestore.
    if (!c.terminal || g_rawActive) return;
    EnterRaw(c.saved);
    c.input.clear();
}

bool ConsoleIsTerminal() { return C().terminal; }

bool ConsoleWatched() { return C().terminal || C().standIn; }

void ConsoleWrite(std::string_view bytes) {
    Console& c = C();
    c.screen.Write(bytes);
    if (c.tap) c.tap(bytes);
    Draw(bytes);
}

void ConsoleGotoXY(int col, int row) {
    Console& c = C();
    c.screen.GotoXY(col, row);
    // The image's cursor, read after GotoXY, is what gets sent, so the terminal goes where the
    // image went; ANSI counts from 1, so (0, 0) becomes ESC[1;1H.
    if (c.terminal)
        WriteAll(STDOUT_FILENO, "\x1B[" + std::to_string(c.screen.CursorY() + 1) + ";" +
                                    std::to_string(c.screen.CursorX() + 1) + "H");
}

int ConsoleWhereX() { return C().screen.CursorX(); }
int ConsoleWhereY() { return C().screen.CursorY(); }

void ConsoleClear(std::uint8_t attr) {
    Console& c = C();
    // The attribute is swapped in only for the clear, so later writes keep the one set before.
    std::uint8_t keep = c.screen.Attr();
    c.screen.SetAttr(attr);
    c.screen.Clear();
    c.screen.SetAttr(keep);
    if (c.terminal) WriteAll(STDOUT_FILENO, "\x1B[2J\x1B[1;1H");
}

const ScreenImage& ConsoleScreen() { return C().screen; }

bool ConsoleKeyReady() {
    if (!Ready().empty()) return true;
    PullInput();
    ConsoleKey k;
    if (!TakeKey(k)) return false;
    Ready().push_back(k);
    return true;
}

bool ConsoleReadKey(ConsoleKey& key, int waitMs) {
    if (ConsoleKeyReady()) {
        key = Ready().front();
        Ready().pop_front();
        return true;
    }
    Console& c = C();
    // Headless, no byte will arrive during a wait, so the wait is only slept through (a fake
    // counter simply advances), and a negative wait returns at once.
    if (!c.terminal) {
        if (waitMs > 0) SleepMs(static_cast<std::uint32_t>(waitMs));
        return false;
    }
    std::uint32_t start = NowMs();
    for (;;) {
        int left = waitMs;
        if (waitMs >= 0) {
            std::uint32_t spent = ElapsedMs(start);
            // The time left is worked out from start on every round, so wake-ups that bring no
            // whole key do not stretch the wait past waitMs.
            if (spent >= static_cast<std::uint32_t>(waitMs)) return false;
            left = waitMs - static_cast<int>(spent);
        }
        if (!WaitTerminal(left)) {
            // With a negative wait, a hang-up only costs WaitTerminal's one-second sleep before
            // the next round.
            if (waitMs >= 0) return false;
            continue;
        }
        if (ConsoleKeyReady()) {
            key = Ready().front();
            Ready().pop_front();
            return true;
        }
    }
}

std::string ConsoleReadLine(std::size_t max) {
    std::string line;
    Console& c = C();
    // Headless with nothing fed: standard input is read one byte at a time so nothing after the
    // newline is taken. CR is dropped, so CRLF lines read the same, and bytes past max are read
    // but not kept.
    if (!c.terminal && c.input.empty()) {
        char ch = 0;
        for (;;) {
            ssize_t n = ::read(STDIN_FILENO, &ch, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || ch == '\n') break;
            if (ch != '\r' && line.size() < max) line.push_back(ch);
        }
        return line;
    }
    ConsoleKey key;
    // Headless with fed input, ConsoleReadKey returns false once the bytes run out, which ends the
    // line.
    while (ConsoleReadKey(key, -1)) {
        if (key.Char == 13) break;
        if (key.Char == 8) {
            if (!line.empty()) {
                line.pop_back();
                ConsoleWrite("\b \b");
            }
        } else if (key.Char >= 32 && line.size() < max) {
            line.push_back(static_cast<char>(key.Char));
            ConsoleWrite(std::string_view(&line.back(), 1));
        }
    }
    ConsoleWrite("\r\n");
    return line;
}

int ConsoleInputFd() { return C().terminal ? STDIN_FILENO : -1; }

void ConsoleUseHeadless() {
    Console& c = C();
    // The real terminal gets its settings back first so it is not left in raw mode; started makes
    // any later ConsoleStart do nothing.
    RestoreRaw();
    c.started = true;
    c.terminal = false;
    c.standIn = true;
    c.input.clear();
    Ready().clear();
    c.screen = ScreenImage();
}

void ConsoleFeedInput(std::string_view bytes) {
    auto& in = C().input;
    // Fed bytes are decoded with final true, so a trailing ESC is the Escape key at once.
    in.insert(in.end(), bytes.begin(), bytes.end());
}

void ConsoleSetTap(std::function<void(std::string_view)> tap) { C().tap = std::move(tap); }

}  // namespace plat
