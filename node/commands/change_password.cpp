// Word 936 of the utility menu: a new password, stored as the registration stores
// it (a salted hash, never the text) and never written to any log.
#include <string>

#include "common/text_case.h"
#include "common/user_records.h"
#include "node/commands/personal_settings.h"
#include "node/control/node_state.h"
#include "node/control/user_password.h"
#include "node/files/usage_log.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

constexpr std::uint8_t PasswordMax = 12;

InputOptions PasswordOptions() {
    InputOptions o;
    o.CaseMode = CaseUpper;
    o.Mask = '*';
    o.TimeChecks = TimeChecksAll;
    o.MinWords = 1;
    o.MaxWords = 1;
    o.EscapeEnds = 1;
    o.EndWhenFull = 0;
    o.WrapWord = 0;
    return o;
}

std::string AskPassword(int text, std::uint16_t help) {
    const std::string typed = ComReadLine(SystemText(text), "", PasswordMax, help, PasswordOptions());
    return luma::UpCase(typed).substr(0, PasswordMax);
}

// An answer that can be a password: not empty (a lost carrier gives two empty, equal
// answers) and without the Esc that ends the prompt, which no login prompt could
// take afterwards.
bool Usable(const std::string& password) {
    return !password.empty() && password.find('\x1B') == std::string::npos;
}

}  // namespace

void ChangePassword() {
    Trace("ZUtil.ChangePassword");
    // While the prompts run, the shared options mask and upper-case as well.
    SharedInput.CaseMode = CaseUpper;
    SharedInput.Mask = '*';
    ComPrintLF();
    if (!ComFlagSet(AnsiOn)) ComPrintln(SystemText(64));
    [&] {
        const std::string old = AskPassword(TextNo(65), HelpNo(65));
        if (!SettingsCallGoesOn()) return;
        if (CheckUserPassword(CurrentUser, old) == PasswordCheck::Wrong) {
            ComPrintln(SystemText(9));
            return;
        }
        const std::string fresh = AskPassword(TextNo(66), HelpNo(66));
        if (!SettingsCallGoesOn()) return;
        const std::string again = AskPassword(TextNo(67), HelpNo(67));
        if (!SettingsCallGoesOn()) return;
        if (fresh != again) {
            ComPrintln(SystemText(13));
            ComPrintln(SystemText(69));
            return;
        }
        if (!Usable(fresh) || !SetUserPassword(CurrentUser, fresh)) {
            ComPrintln(SystemText(69));
            return;
        }
        ComPrintln(SystemText(68));
        WriteLog("Changed password.");
    }();
    SharedInput.CaseMode = 0;
    SharedInput.Mask = 0;
    ComPrintLF();
}

}  // namespace node
