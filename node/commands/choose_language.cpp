/*
 * Lists the board's languages and switches the caller to the chosen one. Both functions go through
 * LoadLanguage, which replaces the texts SystemText returns. So each path ends by loading a
 * language: the listing reloads the one that was current before, and a refusal reloads the
 * caller's own.
 */
#include "node/commands/choose_language.h"

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/usage_log.h"
#include "node/global/language_file.h"
#include "node/global/system_texts.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"

namespace node {
namespace {

constexpr int EntriesPerRow = 3;

// Shows every language the board has, three to a row, each in its own name.
void ListLanguages() {
    ComPrintLF();
    ComPrintln(SystemText(94));
    ComPrintLF();
    const char remembered = CurrentLanguage();
    const std::string row = SystemText(95);
    int inRow = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!LoadLanguage(letter)) continue;
        // Text 799 is the name of the language just loaded, so each entry shows in its own
        // language, padded to 16 characters.
        std::string entry = InsertIdx(row, PadRight(SystemText(799), 16), "&2");
        ComPrint(InsertIdx(entry, std::string(1, letter), "&1") + "  ");
        if (++inRow == EntriesPerRow) {
            ComPrintLF();
            inRow = 0;
        }
    }
    // A last row with fewer than three entries is ended here: seven languages give rows of 3, 3
    // and 1.
    if (inRow != 0) ComPrintLF();
    ComPrintLF();
    LoadLanguage(remembered != 0 ? remembered : 'E');
}

}  // namespace

bool ChooseLanguage(std::string& commandLine) {
    std::string word = NextParam(commandLine);
    if (word.empty()) {
        ListLanguages();
        // The answer replaces commandLine, so any words after the letter stay for the caller.
        commandLine = ComReadLine(SystemText(80), "", 80, HelpNo(80), SharedInput);
        word = NextParam(commandLine);
    }
    if (word.empty()) return false;
    const char letter = UpCase(word[0]);
    if (letter < 'A' || letter > 'Z' || !LoadLanguage(letter)) {
        // The caller's own language stays; its texts are put back when the failed
        // load took them away.
        const auto* user = CurrentUserRecord();
        const char own = static_cast<char>(user->Language);
        LoadLanguage(own >= 'A' && own <= 'Z' ? own : 'E');
        ComPrintln(SystemText(82));
        return false;
    }
    // Text 81 and the name in the log both come from the language just loaded.
    CurrentUserRecord()->Language = static_cast<std::uint8_t>(letter);
    ComPrintln(SystemText(81));
    WriteLog("Changed language to " + SystemText(799));
    return true;
}

}  // namespace node
