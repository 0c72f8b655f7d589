#include "node/commands/menu.h"

#include <array>
#include <optional>

#include "common/area_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/commands/area_commands.h"
#include "node/commands/comment.h"
#include "node/commands/door_commands.h"
#include "node/commands/menu_commands.h"
#include "node/commands/node_commands.h"
#include "node/commands/message_commands.h"
#include "node/commands/time_and_help.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/command_words.h"
#include "node/global/graphics_switches.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/scripts/run_script.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_source.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"

namespace node {

namespace {

::LocalUsr& User() { return *CurrentUserRecord(); }

// What a menu letter stands for: its screen's name and its two prompts (the short one
// when the caller chose the first prompt, else the one after it).
struct MenuInfo {
    char Letter;
    const char* Screen;
    int Prompt;
};
constexpr std::array<MenuInfo, 7> Menus{{
    {'M', "MAINMENU", TextNo(103)},
    {'R', "READMENU", TextNo(105)},
    {'F', "FILEMENU", TextNo(107)},
    {'$', "SYSPMENU", TextNo(109)},
    {'C', "CHATMENU", TextNo(111)},
    {'B', "BULLMENU", TextNo(113)},
    {'U', "UTILMENU", TextNo(115)},
}};
// The long prompts, so that every prompt text is known by number.
[[maybe_unused]] constexpr std::array<int, 7> LongPrompts{TextNo(104), TextNo(106), TextNo(108), TextNo(110),
                                                          TextNo(112), TextNo(114), TextNo(116)};

const MenuInfo& Info(char menu) {
    for (const MenuInfo& m : Menus)
        if (m.Letter == menu) return m;
    return Menus[0];
}

bool CallEnded() { return !ComCarrier() || (CallWarnings & CallMustEnd) != 0; }

std::string Language() { return std::string(1, UserLanguage()); }

// Every area a caller may not resign from counts the caller among its members.
void JoinFixedAreas() {
    if (CurrentUserRecNo < 0) return;
    ::AreaCfg area{};
    for (LumaLong rec = 0; Lib.FIOREADAREACFG(&area, rec); ++rec) {
        if (area.AreaFlags & AREAFLAG_MAY_RESIGN) continue;
        ::UsrAreaReg reg{};
        Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
        if (reg.RegFlags & REGFLAG_MEMBER) continue;
        reg.RegFlags |= REGFLAG_MEMBER;
        LumaLong user = CurrentUserRecNo;
        Lib.FIOWRITEUSRAREAREG(&reg, &area, &user);
        // The copy the current area holds is written back at logoff: it must agree.
        if (CurrentArea.RegUser == CurrentUserRecNo && CurrentArea.Area.RecNo == rec)
            CurrentArea.Reg.RegFlags |= REGFLAG_MEMBER;
    }
}

void StartMenus() {
    JoinFixedAreas();
    ReadFromLastRead();  // the current message at the start: the caller's last-read one
    ClearCommandLine();
    CurrentMenu = 'M';
    WriteStat(StatusInMenus);
    // Latin-1 national letters typed by the caller become those of the board's code page.
    NationalLetters = true;
    InExtended();
    constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 6> national{
        {{0xE6, 0x91}, {0xF8, 0x9B}, {0xE5, 0x86}, {0xC6, 0x92}, {0xD8, 0x9D}, {0xC5, 0x8F}}};
    for (const auto& [latin, local] : national) InSet(latin, local);
}

void ShowMenuScreen() {
    if (User().ClearFlags & SCREEN_MENUS) ComClrScr();
    MenusGraph();
    ComShowFile(MenuScreen(CurrentMenu));
    GlobalGraph();
}

void ShowSystemInfo() {
    ComPrintLF();
    ComPrintln("Tarn Hub Utility Board (LUMA/2)");
    ComPrintLF();
    ComPrintln("System version: " + std::string(VersionId));
    ComPrintln("Revision date : 16/07-1994");
    ComPrintln(".DLL versions : " + LibraryVersion());
    ComPrintLF();
}

enum class Goodbye { Stay, Hangup, Relogin };

// The goodbye question: the answer is the next word's first character, else one key.
Goodbye AskGoodbye() {
    char answer = 0;
    bool extended = false;
    if (!TakeWord().empty()) {
        answer = CurrentWord[0];
    } else {
        ComPrint(SystemText(180));
        std::uint8_t key = 0;
        bool warned = false;
        ResetActivityTime();
        for (;;) {
            if (ComGetKey(key, extended)) {
                if (key != 0 || extended) break;
                continue;  // a sysop hot key was served
            }
            // A caller who is gone (or silent too long) is not asked to log in again.
            if (!ComCarrier() || CallWatchEnds(warned)) return Goodbye::Hangup;
            WaitForKeys(WatchInterval());
        }
        answer = static_cast<char>(key);
    }
    ComPrintLF();
    answer = UpCase(answer);
    if (extended) return Goodbye::Stay;
    if (answer == UpCase(SystemTextChar(181, 1))) return Goodbye::Hangup;
    if (answer == UpCase(SystemTextChar(181, 2))) return Goodbye::Relogin;
    return Goodbye::Stay;
}

void EnterMenu(char menu) { CurrentMenu = menu; }

}  // namespace

bool ReadMailFirst = false;

namespace {

// The words every menu knows.  True when word was one of them; result is then set when
// the interpreter has to end (goodbye).
bool CommonCommand(const std::string& word, bool& ends, bool& relogin) {
    if (MatchCommandWord(word, SystemWord())) {
        ShowSystemInfo();
        return true;
    }
    if (Is(word, 900)) {
        const Goodbye g = AskGoodbye();
        ends = g != Goodbye::Stay;
        relogin = g == Goodbye::Relogin;
        return true;
    }
    if (Is(word, 903)) {
        Select();
        return true;
    }
    if (Is(word, 924)) {
        SendNodeMsg();
        return true;
    }
    if (Is(word, 926)) {
        TransferScratch();
        return true;
    }
    if (Is(word, 922)) {
        OpenADoor();
        return true;
    }
    if (Is(word, 966)) {
        Help();
        return true;
    }
    const struct {
        int Code;
        char Menu;
    } switches[] = {{921, 'M'}, {905, 'R'}, {906, 'F'}, {917, 'B'}, {909, 'C'}, {908, '$'}, {929, 'U'}};
    for (const auto& s : switches) {
        if (!Is(word, s.Code) || CurrentMenu == s.Menu) continue;
        if (s.Menu == 'F' && !HaveRight(3) && !HaveRight(2)) {
            ComPrintln(SystemText(709));
        } else if (s.Menu == '$' && !HaveRight(6) && !HaveRight(5)) {
            ComPrintln(SystemText(150));
            WriteLog("$Tried to enter SysOp menu: " + User().Name.str());
        } else {
            EnterMenu(s.Menu);
        }
        return true;
    }
    if (Is(word, 984)) {
        Comment(SystemText(450));
        return true;
    }
    return false;
}

bool OwnCommand(const std::string& word) {
    switch (CurrentMenu) {
        case 'M': return MainMenuCommand(word);
        case 'R': return ReadMenuCommand(word);
        case 'F': return FileMenuCommand(word);
        case 'B': return BulletinMenuCommand(word);
        case 'C': return ChatMenuCommand(word);
        case '$': return SysopMenuCommand(word);
        case 'U': return UtilityMenuCommand(word);
        default: return false;
    }
}

// A word no command takes: the menu's script of that name, else the general one.  A
// word that could lead out of the scripts directory names no script.
bool WordScript(const std::string& word) {
    if (word.find_first_of("/\\") != std::string::npos || word.find("..") != std::string::npos) return false;
    const std::string name = luma::UpCase(word) + "." + Language();
    return RunScript(std::string(1, CurrentMenu) + "-" + name) || RunScript("G-" + name);
}

}  // namespace

std::string MenuScreen(char menu) {
    return SystemPaths.MenusDir.str() + "/" + Info(menu).Screen + "." + Language();
}

void CommLine(char menu) {
    Trace("Main.CommLine");
    int prompt = Info(menu).Prompt;
    if ((User().StatusFlags & USRSTAT_FIRST_PROMPT) == 0) ++prompt;
    int hour = 0, minute = 0;
    GetTime(hour, minute);
    const bool net = (CurrentArea.Area.AreaFlags & AREAFLAG_TARNNET) != 0;
    const std::string text = "\x1B[0m" + IntToStr(hour, 2) + ":" + IntToStr(minute, 2) + " " +
                             SystemText(net ? 124 : 101) + CurrentArea.Area.Name.str() + SystemText(102) + " " +
                             SystemText(prompt);
    LineCount = 1;
    GetCom(text, 0);
}

bool Menu(int mode) {
    Trace("Main.Menu");
    if (mode == 0) StartMenus();
    // While the caller reads on with Enter, the messages, the prompts and the echo go
    // out in large pieces, sent whenever the node waits for the caller.
    std::optional<OutputGathering> reading;
    if (mode == 0 && ReadMailFirst) {
        ReadMailFirst = false;
        EnterMenu('R');
        if (!ShowNextMarked()) EndOfMarked();
    }
    for (;;) {
        if (Trim(CommandLine).empty()) {
            if (mode != 0) return false;
            CommLine(CurrentMenu);
        }
        const std::string word = TakeWord();
        if (CallEnded()) return false;
        if (word.empty()) {
            if (CurrentMenu == 'R') {
                if (!reading) reading.emplace();
                if (!ShowNextMarked()) {
                    reading.reset();
                    EndOfMarked();
                }
            } else {
                EnterMenu('R');
                ComPrintln(SystemText(187));
            }
            continue;
        }
        reading.reset();
        if (word == "?") {
            ShowMenuScreen();
            continue;
        }
        if (word == "@") {
            if (HaveRight(6)) RunScript("TEST." + Language());
            continue;
        }
        bool ends = false, relogin = false;
        if (CommonCommand(word, ends, relogin)) {
            if (ends) return relogin;
            continue;
        }
        if (OwnCommand(word)) continue;
        if (WordScript(word)) continue;
        ComPrintln(SystemText(130));
        ClearCommandLine();
    }
}

}  // namespace node
