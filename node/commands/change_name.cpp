// Word 976 of the utility menu: a new user name, written to the register at once.
// The name must be one registration would take; the sysop who renames himself
// renames the board's sysop too, and the other nodes read the configuration again.
#include <string>

#include "common/node_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/commands/personal_settings.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "node/files/usage_log.h"
#include "node/files/user_rename.h"
#include "node/global/command_input.h"
#include "node/global/system_messages.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_name.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"

namespace node {
namespace {

constexpr std::size_t NameMin = 5;

// A name in its stored form of at least five characters that is neither one of the
// board's own words nor the sysop's name (in any case or spacing).
bool Acceptable(const std::string& name) {
    return name.size() >= NameMin && !ReservedUserName(name) && !IsSysopName(name);
}

}  // namespace

void ChangeUserName() {
    Trace("ZUtil.ChangeUserName");
    // A full name is several words: all that follows the command.
    std::string typed = RestOfLine();
    if (typed.empty()) {
        InputOptions o = SharedInput;
        o.CaseMode = CaseName;
        typed = ComReadLine(SystemText(87), "", USER_NAME_MAX, HelpNo(87), o);
        if (!SettingsCallGoesOn()) return;
    }
    std::string name;
    const bool fit = NormalUserName(typed, name);
    const std::string present = CurrentUser.Name.str();
    const bool sysop = luma::UpCase(present) == luma::UpCase(MainCfg.SysOpName.view());
    if (!fit || !Acceptable(name) || NameDenied(name) || CurrentUserRecNo < 0 ||
        !RenameLocalUser(CurrentUser, CurrentUserRecNo, name)) {
        ComPrintln(SystemText(89));
        return;
    }
    if (sysop) {
        ChangeMainCfg(MainCfg, [&name](::MainCfg& m) { m.SysOpName = name; });
        SendSysMsg(NMSG_MAIN_CONFIG, "Main Config");
    }
    WriteLog("Changed name from " + present + " to " + name);
    ComPrintln(SystemText(88));
}

}  // namespace node
