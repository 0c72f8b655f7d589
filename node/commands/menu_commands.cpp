/*
 * Maps a word the caller typed to the action of one menu, each function testing the word against
 * its menu's command codes in the caller's language through Is. A function runs at most one action
 * and answers true, or answers false without doing anything, so the menu interpreter can try the
 * word elsewhere. The branches are tested in order, so a word matching two codes runs only the
 * first one listed.
 */
#include "node/commands/menu_commands.h"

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
#include "node/sysop/file_area_maintenance.h"
#include "node/sysop/file_commands.h"
#include "node/sysop/install_files.h"
#include "node/sysop/node_log_viewer.h"
#include "node/sysop/purge_messages.h"
#include "node/sysop/sysop_shell.h"
#include "node/sysop/system_info.h"
#include "node/sysop/user_editor.h"
#include "node/terminal/output.h"

namespace node {

// A thin forward to IsCommandWord that keeps the dispatch chains below short.
bool Is(const std::string& word, int code) { return IsCommandWord(word, code); }

void NotOnThisBoard() { ComPrintln(SystemText(132)); }

bool MainMenuCommand(const std::string& word) {
    if (Is(word, 901)) {
        // XOR flips the flag in the caller's record, so the same command switches it on and off in
        // turn; no other action follows.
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
    if (Is(word, 910)) ConfigureSystem();
    else if (Is(word, 920)) ShowSystemInfo();
    else if (Is(word, 975)) PurgeMessages();
    else if (Is(word, 979)) MaintainFileArea();
    else if (Is(word, 912)) ViewNodeLog();
    else if (Is(word, 914)) EditUsers();
    else if (Is(word, 956)) InstallFiles();
    else if (Is(word, 960)) SysopShell();
    else if (Is(word, 946)) EditDescriptions();
    else if (Is(word, 957)) DeleteFiles();
    else if (Is(word, 983)) FileEditor();
    else return false;
    return true;
}

bool UtilityMenuCommand(const std::string& word) {
    // The offline mail commands are tried only when the personal settings did not take the word,
    // since || stops at the first true.
    return PersonalSettingsCommand(word) || OfflineMailCommand(word);
}

}  // namespace node
