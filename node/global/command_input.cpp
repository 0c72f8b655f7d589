/*
 * Holds the caller's command line as global state. GetCom replaces it with a line read at a
 * prompt, TakeWord removes its words one at a time, and ClearCommandLine empties it. Both GetCom
 * and ClearCommandLine increase CommandLineGeneration.
 */
#include "node/global/command_input.h"

#include <algorithm>

#include "node/global/trace.h"
#include "node/support/text_routines.h"
#include "node/terminal/local_console.h"
#include "node/terminal/prompts.h"

namespace node {

namespace {
constexpr std::size_t CommandLineMax = 255;
constexpr std::uint8_t CommandInputMax = 80;
}  // namespace

std::string CommandLine;
std::string CurrentWord;
std::uint32_t CommandLineGeneration = 0;

void GetCom(std::string_view prompt, std::uint16_t help) {
    Trace("ZGlobal.GetCom");
    CommandLine = ComReadLine(prompt, "", CommandInputMax, help, SharedInput);
    ++CommandLineGeneration;
    // Keeps CommandLine to at most 255 characters, whatever length the read returns.
    if (CommandLine.size() > CommandLineMax) CommandLine.resize(CommandLineMax);
}

const std::string& TakeWord() {
    CurrentWord = NextParam(CommandLine);
    return CurrentWord;
}

std::uint8_t InputWidth() {
    const int column = ConWhereX();
    // For example, column 70 gives 4, and any column past 74 gives 0 rather than wrapping round.
    return static_cast<std::uint8_t>(std::max(0, 74 - column));
}

void ClearCommandLine() {
    ++CommandLineGeneration;
    CommandLine.clear();
    CurrentWord.clear();
}

}  // namespace node
