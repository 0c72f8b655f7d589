#include <string>

#include "node/global/system_texts.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_source.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

// The answer word of key in choices: from the key to the next key letter.
std::string AnswerWord(std::string_view choices, char key) {
    auto isKey = [](char c) { return UpCase(c) == c; };
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] != key || !isKey(choices[i])) continue;
        std::size_t end = i + 1;
        while (end < choices.size() && !isKey(choices[end])) ++end;
        return std::string(choices.substr(i, end - i));
    }
    return {};
}

bool IsChoice(std::string_view choices, char key) {
    for (char c : choices)
        if (c == key && UpCase(c) == c) return true;
    return false;
}

}  // namespace

char ComReadKey(std::string_view prompt, char defaultKey, std::string_view choices, std::uint16_t help) {
    TermTrace("ZCom.ComReadKey");
    const char fallback = UpCase(defaultKey);
    // A call that is ending asks nothing more.
    if (!CallGoesOn()) return NoAnswer;
    char current = fallback;
    for (;;) {
        LineCount = 0;
        std::string shown = AnswerWord(choices, current);
        ComPrint(std::string(prompt) + shown);
        bool warned = false;
        for (;;) {
            ResetActivityTime();
            std::uint8_t key = 0;
            bool extended = false;
            while (!ComGetKey(key, extended)) {
                // A caller who is gone or idle answered nothing: no key, never the
                // default, which may be "yes" to something that writes.
                if (!ComCarrier()) return NoAnswer;
                WaitForKeys(WatchInterval());
                if (CallWatchEnds(warned)) return NoAnswer;
            }
            if (extended) continue;
            const char k = UpCase(static_cast<char>(key));
            if (IsChoice(choices, k)) {
                std::string erase;
                for (std::size_t i = 0; i < shown.size(); ++i) erase += "\b \b";
                shown = AnswerWord(choices, k);
                ComPrint(erase + shown);
                current = k;
            }
            if (k == '\r' || k == 27) {
                ComPrintln("\x1B[0m");
                return k == '\r' ? current : fallback;
            }
            if (k == '?' && help > 0) {
                ComPrintln("\x1B[0m");
                ShowHelp(help);
                break;  // the prompt again
            }
        }
    }
}

}  // namespace node
