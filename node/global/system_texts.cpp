/*
 * Serves the numbered texts of the loaded language to the rest of the node and wires the terminal
 * layer to them. LoadLanguage first connects the output hooks and the hot-key handler, then loads
 * the language file into the text store. It ends the node on a read failure and logs texts that
 * did not fit. SystemText reads from the store, and SystemTextChar and ShowHelp build on it.
 */
#include "node/global/system_texts.h"

#include "node/control/node_state.h"
#include "node/files/usage_log.h"
#include "node/global/language_file.h"
#include "node/global/run_time_error.h"
#include "node/global/sysop_hot_keys.h"
#include "node/global/text_store.h"
#include "node/global/user_fields.h"
#include "node/support/number_routines.h"
#include "node/terminal/key_source.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_hooks.h"

namespace node {

namespace {
std::string TextFileBase() { return SystemPaths.TextFileBase.str(); }
}  // namespace

void ConnectTextAndKeyLayers() {
    // An already installed log writer is kept; only an empty hook gets the usage log's writer.
    if (!Hooks.WriteLog) Hooks.WriteLog = &WriteLog;
    Hooks.SystemText = &SystemText;
    Hooks.GetKey = &ComGetKey;
    SysopHotKey = &ServeSysopHotKey;
}

bool LoadLanguage(char letter) {
    // The node loads its language at take-up, before any caller: from then on the
    // output layer takes its texts and keys from here.
    ConnectTextAndKeyLayers();
    LanguageLoadResult result;
    const bool loaded = LoadLanguageFrom(TextFileBase(), letter, UserHasAnsi(), result);
    // A failed read ends the node through the error trap instead of going on with a half-loaded
    // language.
    if (result.ReadFailed) RunTimeError(ErrDiskRead, "Reading " + TextFileBase() + letter);
    // Texts that did not fit are logged with the first refused number, as in "17 texts not loaded
    // from #612 on".
    if (result.Refused > 0)
        TermLog("Language " + std::string(1, letter) + ": text area full, " + IntToStr(result.Refused) +
                " texts not loaded from #" + IntToStr(result.FirstRefused, 3) + " on");
    return loaded;
}

std::string SystemText(int number) {
    const std::string_view text = StoredText(number);
    if (!text.empty()) return std::string(text);
    const std::string missing = "System text #" + IntToStr(number, 3) + " is missing!";
    TermLog(missing);
    ComPrint("\x1B[1;5;31m" + missing);
    // The warning has already gone to the caller in blinking red, and the empty result then prints
    // as nothing.
    return {};
}

char SystemTextChar(int number, int position) {
    const std::string text = SystemText(number);
    // Positions are 1-based; 0, negatives and positions past the end give '\0', as does a missing
    // text.
    if (position < 1 || static_cast<std::size_t>(position) > text.size()) return '\0';
    return text[static_cast<std::size_t>(position - 1)];
}

void ShowHelp(int number) {
    // Help comes from the file of the current language letter, the text file base with that letter
    // appended.
    const auto lines = ReadHelpLines(TextFileBase() + CurrentLanguage(), number);
    if (lines.empty()) {
        ComPrintln(SystemText(201));
        return;
    }
    for (const auto& line : lines) ComPrintln(line);
}

}  // namespace node
