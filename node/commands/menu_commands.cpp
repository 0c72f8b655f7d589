#include "node/commands/menu_commands.h"

#include <initializer_list>

#include "common/user_records.h"
#include "node/commands/choose_language.h"
#include "node/commands/node_commands.h"
#include "node/commands/page_sysop.h"
#include "node/commands/personal_settings.h"
#include "node/offline/offline_commands.h"
#include "node/commands/time_and_help.h"
#include "node/commands/user_list.h"
#include "node/config/configure_system.h"
#include "node/control/node_state.h"
#include "node/fileareas/download.h"
#include "node/fileareas/file_lists.h"
#include "node/fileareas/upload.h"
#include "node/fileareas/view_archive.h"
#include "node/global/command_input.h"
#include "node/global/command_words.h"
#include "node/global/system_texts.h"
#include "node/terminal/output.h"

namespace node {

namespace {

// True when word is one of codes, the commands whose own issue has not reached this
// board: the caller is told so.
bool NotYet(const std::string& word, std::initializer_list<int> codes) {
    for (int code : codes) {
        if (!Is(word, code)) continue;
        NotOnThisBoard();
        return true;
    }
    return false;
}

}  // namespace

bool Is(const std::string& word, int code) { return IsCommandWord(word, code); }

void NotOnThisBoard() { ComPrintln(SystemText(132)); }

bool MainMenuCommand(const std::string& word) {
    if (Is(word, 901)) {
        CurrentUserRecord()->StatusFlags ^= USRSTAT_FIRST_PROMPT;
        return true;
    }
    if (Is(word, 965)) ListUsers();
    else if (Is(word, 968)) TimeStatus();
    else return false;
    return true;
}

bool FileMenuCommand(const std::string& word) {
    if (Is(word, 915)) DownloadFiles();
    else if (Is(word, 919)) ListAllFiles();
    else if (Is(word, 948)) ListFilesByMask();
    else if (Is(word, 949)) SearchFiles();
    else if (Is(word, 958)) ScanNewFiles();
    else if (Is(word, 916)) UploadFiles();
    else if (Is(word, 959)) ViewArchive();
    else return false;
    return true;
}

bool ChatMenuCommand(const std::string& word) {
    if (Is(word, 923)) WhoStatus();
    else if (Is(word, 973)) AvailNodes();
    else if (Is(word, 982)) NodeChatCom();
    else if (Is(word, 907)) YellAtSysOp();
    else return false;
    return true;
}

bool SysopMenuCommand(const std::string& word) {
    if (Is(word, 910)) {
        ConfigureSystem();
        return true;
    }
    return NotYet(word, {914, 920, 956, 946, 957, 983, 979, 960, 975, 912});
}

bool UtilityMenuCommand(const std::string& word) {
    return PersonalSettingsCommand(word) || OfflineMailCommand(word);
}

}  // namespace node
