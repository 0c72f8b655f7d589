/*
 * Runs the Configure System menu: nine entries chosen with the cursor keys, each but the last
 * opening an editor screen on the shared MainCfg and NodeCfg. Leaving through the last entry or
 * Escape saves both records, tells the other nodes and runs CheckSystem. A lost carrier reloads
 * the configuration from disk instead. ConfigureSystem asks for right 6, ConfigureNewBoard does
 * not.
 */
#include "node/config/configure_system.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/node_records.h"
#include "node/config/check_system.h"
#include "node/config/editor_screen.h"
#include "node/config/list_screens.h"
#include "node/config/settings_screens.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "node/files/current_area.h"
#include "node/global/system_messages.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"

namespace node {
namespace {

struct MenuEntry {
    const char* Text;
    void (*Screen)();  // null: not on this board yet
};

// Selection numbers are 1-based: entry i is Entries[i - 1], drawn at row 8 + i.
const std::array<MenuEntry, 9> Entries{{
    {" General           ", ConfigureGeneral},
    {" Path names        ", ConfigurePaths},
    {" File protocols    ", ConfigureProtocols},
    {" Archive programs  ", ConfigureArchivers},
    {" Nodes (Comms)     ", ConfigureNodes},
    {" Timed events      ", ConfigureEvents},
    {" Net-links         ", ConfigureNetLinks},
    {" Areas             ", ConfigureAreas},
    {" Return to BBS     ", nullptr},
}};
constexpr int ReturnEntry = 9;

void DrawMenu(int selected) {
    ComPrint("\x1B[0m");
    ComClrScr();
    ComBox(26, 6, 46, 18);
    PrintAt(27, 7, "\x1B[33;44;1m" + PadRight(" Configure System", 19));
    PrintAt(27, 8, "\x1B[37m" + std::string(19, '\xC4'));
    for (int i = 1; i <= 9; ++i)
        PrintAt(27, static_cast<std::uint8_t>(8 + i),
                std::string(i == selected ? "\x1B[1;41m" : "\x1B[0;44m") + Entries[i - 1].Text);
    ComPrint("\x1B[0m");
    ParkCursor();
}

// A sysop who is gone leaves nothing half-edited behind: the node goes on with the
// configuration as it is on disk, as the other nodes do.
void DropChanges() { LoadConfig(MainCfg, NodeCfg, NodeNumber); }

// The menu itself, until the sysop leaves it (saved and checked) or is gone.
void RunMenu() {
    // Starts from the configuration on disk, the same state DropChanges returns to.
    LoadConfig(MainCfg, NodeCfg, NodeNumber);
    EditorInput = SharedInput;
    EditorInput.TimeChecks = TimeChecksOff;
    int selected = 1;
    DrawMenu(selected);
    for (;;) {
        std::uint8_t key = 0;
        bool extended = false;
        if (!WaitKey(key, extended)) return DropChanges();  // the sysop is gone: nothing is saved
        if (extended && (key == KeyUp || key == KeyDown)) {
            // Up from 1 wraps to 9, and Down from 9 wraps to 1.
            selected = key == KeyUp ? (selected == 1 ? 9 : selected - 1) : (selected == 9 ? 1 : selected + 1);
            DrawMenu(selected);
            continue;
        }
        if (extended || (key != KeyEnter && key != KeyEscape)) continue;
        // Escape acts as choosing Return to BBS, so it saves too.
        if (key == KeyEscape) selected = ReturnEntry;
        if (selected == ReturnEntry) break;
        if (Entries[selected - 1].Screen != nullptr) {
            Entries[selected - 1].Screen();
            // Checked after each screen, so a screen cut short by a lost carrier is never saved.
            if (!EditorGoesOn()) return DropChanges();
            DrawMenu(selected);
        } else {
            // The selection stays where it is, and system text 132 is printed below the box.
            PrintAt(20, 20, "\x1B[0m" + SystemText(132));
            ParkCursor();
        }
    }
    ComPrint("\x1B[0m");
    ComClrScr();
    // The records are written before the other nodes are told to reload them, and CheckSystem runs
    // after both.
    SaveConfig(NodeNumber, NodeCfg, MainCfg);
    SendSysMsg(NMSG_MAIN_CONFIG, "Main Config");
    ComPrintln("Please wait checking system structure.");
    CheckSystem();
}

}  // namespace

void ConfigureSystem() {
    Trace("ZConfig.ConfigureSystem");
    // Without right 6 the sysop gets system text 150 and no menu.
    if (!HaveRight(6)) {
        ComPrintln(SystemText(150));
        return;
    }
    RunMenu();
}

void ConfigureNewBoard() {
    Trace("ZConfig.ConfigureNewBoard");
    LoadLanguage('E');
    RunMenu();
    ComPrint("\x1B[0m");
}

}  // namespace node
