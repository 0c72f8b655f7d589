// Any script text with any caller keys: the interpreter must end (endless jumps are
// stopped, scripts starting scripts nest only so deep) and must not crash, whatever
// the commands, variables, labels and questions.  Commands that name files or start
// programs are switched off, so no text can touch the machine.
// Input: the script text up to the first NUL, then the caller's keys.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_board.h"
#include "node/commands/current_menu.h"
#include "node/global/command_input.h"
#include "node/global/command_words.h"
#include "node/scripts/run_script.h"
#include "node/scripts/script_variables.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"
#include "script_line.h"

namespace {

bool Ready() {
    static const bool ready = [] {
        if (!fuzzboard::Open()) return false;
        node::ScriptFilesAndPrograms = false;
        for (const auto& [code, text] : {std::pair{905, "R'ead"}, {921, "M'ain"}, {918, "L'ist"}, {929, "U'tility"}})
            node::SetCommandWord(code, text);
        std::filesystem::create_directories(fuzzboard::BoardRoot() + "/SCRIPTS");
        return true;
    }();
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!Ready()) __builtin_trap();
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = all.find('\0');
    const std::string script = all.substr(0, nul);
    fuzzline::Current().input = nul == std::string::npos ? "" : all.substr(nul + 1);
    // The script is both the one run and the main menu's script for every unknown word.
    std::ofstream(fuzzboard::BoardRoot() + "/SCRIPTS/F.E", std::ios::binary) << script;
    std::ofstream(fuzzboard::BoardRoot() + "/SCRIPTS/G-X.E", std::ios::binary) << script;
    node::CommandLine.clear();
    node::CurrentMenu = 'M';
    node::LineCount = 0;
    node::TypeAhead.clear();
    node::ClearScriptVariables();
    plat::ConsoleClear(7);
    if (!node::RunScript("F.E")) __builtin_trap();
    if (std::string_view("MRFBC$U").find(node::CurrentMenu) == std::string_view::npos) __builtin_trap();
    return 0;
}
