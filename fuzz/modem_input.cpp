// The virtual modem's whole input side.  The first byte picks the side:
//   even: bytes a caller sends go through the telnet coder of a node's line (CR rules,
//         lone LF as Enter, option traffic) into the key source and the line editor,
//         prompt after prompt, until they run out and the carrier drops;
//   odd:  bytes reach the modem as commands (what the node writes, which holds the
//         echo of what callers typed), with the DTR dropped and raised where a byte
//         0x00 stands, on a real virtual modem line.  Dialling is left out: its number
//         would go to the resolver.
// Nothing may crash, hang or grow beyond its limits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "node/control/node_state.h"
#include "node/terminal/input_history.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/telnet.h"
#include "platform/virtual_modem.h"
#include "script_line.h"

namespace {

void CallerSide(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        plat::ConsoleUseHeadless();
        plat::SetFakeMs(0);
        fuzzline::Current().carrierWhileInput = true;
        fuzzline::OpenAsCallerLine();
        node::MainCfg.ResponseTime = 10;
        return true;
    }();
    (void)ready;
    plat::TelnetCodec codec(plat::TelnetCodec::Role::Server);
    std::string decoded, answers;
    codec.Opening();
    codec.Decode({data, size}, decoded, answers, plat::TelnetCodec::CrFold::Line);
    if (decoded.size() > size) __builtin_trap();
    for (char c : decoded)
        if (c == '\n') __builtin_trap();  // every Enter arrives as CR on the node's line
    node::TypeAhead.clear();
    node::LineCount = 0;
    plat::ConsoleClear(7);
    std::string& input = fuzzline::Current().input;
    input = decoded;
    node::InputOptions o;
    o.TimeChecks = 0;
    o.MinWords = 1;
    for (int prompts = 0; prompts < 64 && !input.empty(); ++prompts) {
        const std::string line = node::ComReadLine("Name: ", "", 30, 0, o);
        if (line.size() > 30) __builtin_trap();
        if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos) __builtin_trap();
    }
    node::ForgetEarlierKeys();
    if (!node::TypeAhead.empty() || !node::RecentKeys.empty() || !node::History.Previous().empty()) __builtin_trap();
}

std::unique_ptr<plat::Line> OpenModem() {
    // A port of a loopback address that tests do not call (they call 127.0.0.1).
    for (int port = 41000 + static_cast<int>(plat::NowMs() % 2000); port < 65000; port += 7) {
        auto line = plat::MakeVirtualModemLine("telnet:127.83.1.9:" + std::to_string(port), 38400);
        if (line && line->Open()) return line;
    }
    return nullptr;
}

void CommandSide(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<plat::Line> line = OpenModem();
    if (!line) return;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (char& c : bytes)
        if (c == 'D' || c == 'd') c = 'X';
    std::size_t read = 0;
    std::uint8_t buf[4096];
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\0') continue;
        line->Write({reinterpret_cast<const std::uint8_t*>(bytes.data() + start), i - start});
        if (i < bytes.size()) {
            line->SetDtr(false);
            line->SetDtr(true);
        }
        start = i + 1;
        for (long n; (n = line->Read(buf)) > 0;) read += static_cast<std::size_t>(n);
    }
    // The echo, and at most one result line ("\r\nNO CARRIER\r\n" the longest) for each CR.
    std::size_t lines = 0;
    for (char c : bytes) lines += c == '\r';
    if (read > bytes.size() + 14 * lines) __builtin_trap();
    if (line->Carrier()) __builtin_trap();  // nobody called
    line->Write({reinterpret_cast<const std::uint8_t*>("\rATZ\r"), 5});
    for (long n; (n = line->Read(buf)) > 0;) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1) CommandSide(data + 1, size - 1);
    else CallerSide(data + 1, size - 1);
    return 0;
}
