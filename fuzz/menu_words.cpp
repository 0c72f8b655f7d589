// What a caller types at the menu prompt: any command line run by the menu interpreter
// (as scripts run it) must end, keep the caller in one of the seven menus and the
// marks within their table, whatever the words and the answers to the questions the
// commands ask.  The board has one area with a few messages, numbers up to 2^31 - 1.
// Input: the command line up to the first LF, then the caller's keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "common/area_records.h"
#include "common/message_records.h"
#include "luma16.h"
#include "node/commands/menu.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/global/command_words.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "fuzz_board.h"
#include "script_line.h"

namespace {

// The words of the menus this run knows; bulletin downloads (a transfer program), the
// comment and the change and move of a message (editors, new messages) are left out,
// so the board stays as it was made.
constexpr struct {
    int Code;
    const char* Text;
} Words[] = {
    {900, "G'oodbye"}, {901, "Ex'pert"}, {905, "R'ead"},   {906, "F'iles"},   {908, "Syso'p"},  {909, "C'hat"},
    {917, "B'ulletins"}, {918, "L'ist"}, {921, "M'ain"},   {929, "U'tility"},
    {965, "Us'ers"},   {971, "K'ill"},   {972, "Un'kill"}, {980, "Li'st"},
};

bool Ready() {
    static const bool ready = [] {
        if (!fuzzboard::Open()) return false;
        for (const auto& w : Words) node::SetCommandWord(w.Code, w.Text);
        return true;
    }();
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!Ready()) __builtin_trap();
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t lf = all.find('\n');
    node::CommandLine = all.substr(0, std::min<std::size_t>(lf, 255));
    fuzzline::Current().input = lf == std::string::npos ? "" : all.substr(lf + 1);
    node::CurrentMenu = 'M';
    node::ResetMessagePosition();
    node::LineCount = 0;
    node::TypeAhead.clear();
    plat::ConsoleClear(7);
    (void)node::Menu(1);
    if (std::string_view("MRFBC$U").find(node::CurrentMenu) == std::string_view::npos) __builtin_trap();
    if (node::MarkIndex < 1 || node::MarkIndex > node::MarkEntries + 1) __builtin_trap();
    return 0;
}
