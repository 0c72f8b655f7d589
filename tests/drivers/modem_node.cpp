// The modem side of a node's caller loop over the virtual modem line, for the
// end-to-end tests: initialise the modem, wait for RING, answer, greet the caller,
// echo what it types, run a transfer program when asked, hang up, wait again.
//
//   modem_node --line telnet:127.0.0.1:2323 [--name A] [--baud 38400] [--rings 1]
//              [--ring-ms 3000] [--limit-ms 60000] [--dir DIR] [--log FILE] [--calls N]
//              [--login-ms 180000] [--kex-ms 10000] [--page-dir DIR] [--trust-proxy 1]
//
// On an "ssh:" line the host key is DIR/HOST.KEY; --login-ms and --kex-ms are the
// SSH caller's limits.  On a "web:" line the page's files are served from --page-dir,
// and with --trust-proxy 1 the caller's address is taken from X-Forwarded-For.
// Caller commands (a line ended by Enter): "bye" hangs up (DTR drop), "sz FILE..."
// sends files, "rz" receives into DIR, "door" runs a program on a pseudo-terminal,
// "hexin" shows the bytes of the next line in hex, "hexout" prints bytes 0xFF 0xFE 0xFF,
// "who" shows the login the line handed over and the caller's window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/virtual_modem.h"

namespace {

struct Options {
    std::string line;
    std::string name = "A";
    std::uint32_t baud = 38400;
    int rings = 1;
    std::uint32_t ringMs = 3000;
    std::uint32_t limitMs = 60000;
    std::string dir = ".";
    std::string log;
    int calls = 0;  // 0: for ever
};

FILE* g_log = stdout;

void Log(const std::string& text) {
    std::fprintf(g_log, "%s\n", text.c_str());
    std::fflush(g_log);
}

void Send(plat::Line& line, const std::string& text) {
    line.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Reads modem output for up to ms milliseconds, logging each complete line, until a
// line contains `want` (empty: just read for the time given).
bool Expect(plat::Line& line, const std::string& want, std::uint32_t ms, std::string& pending) {
    std::uint32_t start = plat::NowMs();
    for (;;) {
        std::uint8_t buf[256];
        long n = line.Read(buf);
        for (long i = 0; i < n; ++i) {
            char c = static_cast<char>(buf[i]);
            if (c == '\r' || c == '\n') {
                if (!pending.empty()) {
                    Log("MODEM: " + pending);
                    bool hit = !want.empty() && pending.find(want) != std::string::npos;
                    pending.clear();
                    if (hit) return true;
                }
            } else {
                pending.push_back(c);
            }
        }
        std::uint32_t used = plat::ElapsedMs(start);
        if (used >= ms) return false;
        if (n <= 0) line.WaitInput(ms - used);
    }
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

plat::VirtualModemOptions g_modemOptions;

std::unique_ptr<plat::Line> MakeNodeLine(const Options& o) {
    return plat::MakeVirtualModemLine(o.line, o.baud, g_modemOptions);
}

// Hands the line to a program the way the port layer and the transfer and door code
// do: close without dropping DTR (the port layer drops its line object), run the
// program on a line made for the device, make and open the line again.
void RunOnLine(std::unique_ptr<plat::Line>& port, const Options& o, std::vector<std::string> args,
               plat::LineUse use) {
    port->Close();
    port.reset();
    plat::ProgramRun run;
    run.Args = std::move(args);
    run.WorkDir = o.dir;
    auto forProgram = MakeNodeLine(o);
    run.TheLine = forProgram.get();
    run.Use = use;
    run.TimeLimitMs = o.limitMs;
    run.OutputFile = o.dir + "/program.err";
    plat::ProgramResult r = plat::RunProgram(run);
    forProgram.reset();
    port = MakeNodeLine(o);
    port->Open();
    plat::Line& line = *port;
    Log("PROGRAM: started=" + std::to_string(r.Started) + " exit=" + std::to_string(r.ExitCode) +
        " timeout=" + std::to_string(r.TimedOut) + " lost=" + std::to_string(r.LineLost));
    if (line.Carrier()) Send(line, "\r\nEXIT " + std::to_string(r.ExitCode) + "\r\n> ");
}

// One call from CONNECT to hang-up.
void Session(std::unique_ptr<plat::Line>& port, const Options& o) {
    Send(*port, "\r\nWelcome to node " + o.name + " of the modem test board.\r\n> ");
    std::string input;
    bool hexNext = false;
    for (;;) {
        if (!port->Carrier()) {
            Log("STATE: carrier lost");
            return;
        }
        if (!port->WaitInput(200)) continue;
        std::uint8_t buf[512];
        long n = port->Read(buf);
        if (!port->Carrier()) continue;  // what came with the loss is the modem's NO CARRIER
        for (long i = 0; i < n; ++i) {
            std::uint8_t b = buf[i];
            if (b != '\r') {
                input.push_back(static_cast<char>(b));
                Send(*port, std::string(1, static_cast<char>(b)));
                continue;
            }
            Send(*port, "\r\n");
            std::string text;
            text.swap(input);
            Log("INPUT: " + text);
            if (hexNext) {
                std::string hex = "HEX";
                char h[4];
                for (unsigned char c : text) {
                    std::snprintf(h, sizeof h, " %02X", c);
                    hex += h;
                }
                Send(*port, hex + "\r\n> ");
                hexNext = false;
                continue;
            }
            auto w = Words(text);
            if (w.empty()) {
                Send(*port, "> ");
            } else if (w[0] == "bye") {
                Send(*port, "Goodbye!\r\n");
                port->SetDtr(false);
                plat::SleepMs(200);
                port->SetDtr(true);
                std::string pending;
                Expect(*port, "NO CARRIER", 500, pending);
                Log("STATE: hung up");
                return;
            } else if (w[0] == "hexin") {
                hexNext = true;
                Send(*port, "> ");
            } else if (w[0] == "who") {
                const plat::WindowSize win = port->Window();
                Send(*port, "WINDOW " + std::to_string(win.Columns) + "x" + std::to_string(win.Rows) + "\r\n> ");
            } else if (w[0] == "hexout") {
                Send(*port, std::string("OUT:\xFF\xFE\xFF:END\r\n> "));
            } else if (w[0] == "sz" && w.size() > 1) {
                std::vector<std::string> args{"sz", "-q"};
                args.insert(args.end(), w.begin() + 1, w.end());
                RunOnLine(port, o, args, plat::LineUse::Transfer);
            } else if (w[0] == "rz") {
                RunOnLine(port, o, {"rz", "-q", "-y"}, plat::LineUse::Transfer);
            } else if (w[0] == "door") {
                RunOnLine(port, o,
                          {"/bin/sh", "-c",
                           "if [ -t 0 ]; then echo 'DOOR: on a terminal'; fi; read x; echo \"DOOR: got $x\""},
                          plat::LineUse::Terminal);
            } else {
                Send(*port, "You typed: " + text + "\r\n> ");
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--line") o.line = v;
        else if (k == "--name") o.name = v;
        else if (k == "--baud") o.baud = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        else if (k == "--rings") o.rings = std::atoi(v.c_str());
        else if (k == "--ring-ms") o.ringMs = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        else if (k == "--limit-ms") o.limitMs = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        else if (k == "--dir") o.dir = v;
        else if (k == "--log") o.log = v;
        else if (k == "--calls") o.calls = std::atoi(v.c_str());
        else if (k == "--login-ms") g_modemOptions.LoginWaitMs = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        else if (k == "--kex-ms") g_modemOptions.KeyExchangeMs = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        else if (k == "--page-dir") g_modemOptions.PageDir = v;
        else if (k == "--trust-proxy") g_modemOptions.TrustProxy = v == "1";
    }
    if (!o.log.empty()) {
        g_log = std::fopen(o.log.c_str(), "a");
        if (!g_log) return 2;
    }
    g_modemOptions.RingIntervalMs = o.ringMs;
    g_modemOptions.ShareDir = o.dir;  // the nodes of the test board share their port
    g_modemOptions.HostKeyFile = o.dir + "/HOST.KEY";
    g_modemOptions.BoardName = "Modem Test Board";
    auto line = MakeNodeLine(o);
    if (!line) {
        Log("ERROR: not a virtual modem line: " + o.line);
        return 2;
    }
    if (!line->Open()) {
        Log("ERROR: " + line->LastError());
        return 2;
    }
    for (int call = 0; o.calls == 0 || call < o.calls; ++call) {
        std::string pending;
        Send(*line, "ATZ\r\n");
        if (!Expect(*line, "OK", 2000, pending)) {
            Log("ERROR: the modem does not answer OK");
            return 1;
        }
        Send(*line, "ATE0 S0=0\r\n");
        Expect(*line, "OK", 2000, pending);
        Log("STATE: waiting");
        int rings = 0;
        for (;;) {
            if (!Expect(*line, "RING", 60000, pending)) continue;
            if (++rings < o.rings) continue;
            Send(*line, "ATA\r\n");
            if (Expect(*line, "CONNECT", 5000, pending)) break;
            rings = 0;
        }
        Log("STATE: connected");
        if (const std::string from = line->PeerAddress(); !from.empty()) Log("FROM: " + from);
        if (const plat::CallerLogin login = line->TakeCallerLogin(); login.Given)
            Log("LOGIN: name=" + login.Name + " password=" + login.Password);
        Session(line, o);
        // However the call ended, the modem is reset before the next one.
        line->SetDtr(false);
        line->SetDtr(true);
    }
    line->SetDtr(false);
    line->Close();
    return 0;
}
