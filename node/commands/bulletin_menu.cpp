// The bulletin menu: the current area's bulletins, shown, listed and downloaded.
// Bulletin files are <bulletins>/<code><number in 4 digits>.<language letter>, the
// code being the current area's bulletin code; a download sends the same file.
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/commands/menu_commands.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/graphics_switches.h"
#include "node/global/system_texts.h"
#include "node/global/user_fields.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"

namespace node {

namespace {

std::string BulletinCode() { return CurrentArea.Area.BullCode.str(); }

// The bulletin's file without the language letter; "" for a number that is none.
std::string BulletinBase(const std::string& number) {
    const std::int32_t n = StrToInt(number);
    if (n <= 0 || n > 9999) return {};
    return SystemPaths.BulletsDir.str() + "/" + BulletinCode() + IntToStr(n, 4);
}

void ShowBulletin(const std::string& number) {
    const std::string base = BulletinBase(number);
    if (base.empty()) return;
    if (CurrentUserRecord()->ClearFlags & SCREEN_BULLETINS) ComClrScr();
    BulletGraph();
    const bool shown = ComShowFile(base + "." + std::string(1, UserLanguage()));
    GlobalGraph();
    if (shown) WriteLog(BulletinCode() + " bulletin #" + IntToStr(StrToInt(number)) + " read");
}

void DownloadBulletin() {
    std::string number = TakeWord();
    if (number.empty()) {
        GetCom(SystemText(640), 0);
        number = luma::UpCase(TakeWord());
    }
    const std::string base = BulletinBase(number);
    if (base.empty()) return;
    // The bulletin as shown: the caller's language first, then the one without a letter.
    const std::string lang = base + "." + std::string(1, UserLanguage());
    if (SendFiles(FileExists(lang) || !FileExists(base) ? lang : base)) {
        WriteLog(BulletinCode() + " bulletin #" + IntToStr(StrToInt(number)) + " downloaded");
    } else {
        ComPrintln(SystemText(685));
    }
}

void BulletinList() {
    if (CurrentUserRecord()->ClearFlags & SCREEN_MENUS) ComClrScr();
    MenusGraph();
    const bool shown = !BulletinCode().empty() && ComShowFile(SystemPaths.BulletsDir.str() + "/" + BulletinCode() + "LIST");
    GlobalGraph();
    if (!shown) ComPrintln(SystemText(282));
}

}  // namespace

bool BulletinMenuCommand(const std::string& word) {
    if (word[0] >= '1' && word[0] <= '9') ShowBulletin(word);
    else if (Is(word, 915)) DownloadBulletin();
    else if (Is(word, 918)) BulletinList();
    else return false;
    return true;
}

}  // namespace node
