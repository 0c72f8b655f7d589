// Text macros in shown files and script output: board files hold any bytes, and the
// values the codes insert hold what callers typed.  The expansion must end, whatever
// the codes and values, and never give more than 255 characters.  The input is: the
// page length, where the page stands, then the caller's name and address, the line,
// and the keys the caller answers the page codes with (separated by line feeds); the
// carrier drops when the keys run out.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "node/control/node_state.h"
#include "node/scripts/text_macros.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "script_line.h"

namespace {

std::string_view Take(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return part;
}

}  // namespace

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
    if (size < 2) return 0;
    node::ScreenLength = data[0] % 40;
    node::LineCount = (data[1] & 0x80) ? INT32_MIN : data[1] % 40;
    node::SetComFlag(node::AnsiOn, data[1] & 1);
    node::TypeAhead.clear();
    node::MacroNumberFormat = node::MacroNumbersPlain;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    node::CurrentUser.Name = Take(rest);
    node::CurrentUser.Address = Take(rest);
    const std::string line(Take(rest).substr(0, 255));
    fuzzline::Current().input.assign(rest);
    const std::string shown = node::ExpandMacros(line);
    if (shown.size() > 255) __builtin_trap();
    return 0;
}
