// Text printed to callers holds whatever a message writer or a board file put in it:
// ComPrint, its escape-sequence handling and the console's screen image must end and
// stay within their buffers for any bytes, with ANSI on and off.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"
#include "script_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        plat::ConsoleUseHeadless();
        fuzzline::Current().maxWrite = 255 + 2;  // one pending text and its line end at most
        fuzzline::OpenAsCallerLine();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    node::SetComFlag(node::AnsiOn, (data[0] & 1) != 0);
    node::ScreenLength = 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!text.empty()) {
        node::ComPrint(text.substr(0, 255));
        text.remove_prefix(std::min<std::size_t>(text.size(), 255));
    }
    const auto& s = plat::ConsoleScreen();
    if (s.CursorX() < 0 || s.CursorX() >= 80 || s.CursorY() < 0 || s.CursorY() >= 25) __builtin_trap();
    node::ANSIColorStr();
    return 0;
}
