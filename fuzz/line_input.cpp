// Keys a caller sends: the key source and the line editor must end and keep their line
// within its limits for any bytes, whatever options the prompt has and whether the
// caller's terminal takes UTF-8.  The first bytes
// choose the options; the rest arrive on the line, and the carrier drops when they run out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "node/control/node_state.h"
#include "node/terminal/input_history.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/line_charset.h"
#include "node/terminal/port.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "script_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        plat::ConsoleUseHeadless();
        plat::SetFakeMs(0);
        fuzzline::Current().carrierWhileInput = true;
        fuzzline::OpenAsCallerLine();
        node::MainCfg.ResponseTime = 10;
        return true;
    }();
    (void)ready;
    if (size < 6) return 0;
    node::InputOptions o;
    o.CaseMode = data[0] % 3;
    o.Mask = (data[1] & 1) ? '*' : 0;
    o.TimeChecks = 0;
    o.MinWords = data[2] % 3;
    o.MaxWords = data[3] % 4 == 0 ? 255 : data[3] % 4;
    o.EscapeEnds = data[4] & 1;
    o.EndWhenFull = data[4] & 2;
    o.WrapWord = data[4] & 4;
    node::SetComFlag(node::AnsiOn, data[4] & 8);
    // A UTF-8 terminal: characters of several bytes come in, the echo goes out converted.
    node::CurrentCharset = (data[4] & 16) ? node::LineCharset::Utf8 : node::LineCharset::CodePage;
    const auto max = static_cast<std::uint8_t>(data[5]);
    // Each run starts on a clear screen at line 0, so that a crash replays on its own.
    node::TypeAhead.clear();
    node::LineCount = 0;
    plat::ConsoleClear(7);
    std::string& input = fuzzline::Current().input;
    input.assign(reinterpret_cast<const char*>(data + 6), size - 6);
    // The same bytes as a terminal's cursor position answer.
    if (node::ReportedColumn(input) < 0) __builtin_trap();
    // One prompt after another until the caller's keys run out.
    for (int prompts = 0; prompts < 64 && !input.empty(); ++prompts) {
        const std::string line = node::ComReadLine("> ", "default words here", max, 0, o);
        if (line.size() > 255 + 1) __builtin_trap();
        if (node::TypeAhead.size() > node::TypeAheadMax) __builtin_trap();
    }
    if (node::History.ReadIndex >= node::HistoryEntries || node::History.WriteIndex >= node::HistoryEntries)
        __builtin_trap();
    return 0;
}
