/*
 * Draws the local console while the node waits, each part written over its own fixed cells so that
 * it can be redrawn alone: the menu file copied whole, the node number and a status text, five
 * rows of the caller history, an activity dot and the ring count-down. DosShell hands the console
 * to the command processor, releasing the line around it when a caller is connected, and repaints
 * afterwards.
 */
#include "node/global/waiting_screen.h"

#include <fstream>
#include <iterator>
#include <string>

#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/caller_history.h"
#include "node/global/connect_speed.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/local_console.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "platform/console.h"
#include "platform/process.h"

namespace node {

void ShowWaitScreen() {
    std::ifstream in(SystemPaths.MenusDir.str() + "/LOCAMENU.E", std::ios::binary);
    // The file is read whole in binary; a file that cannot be opened yields an empty screen.
    const std::string screen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ConWrite(screen);
}

void ShowWaitStatus(std::string_view text) {
    ConGotoXY(17, 4);
    ConWrite(PadRight(IntToStr(NodeNumber), 3));
    ConGotoXY(17, 5);
    // Padding to 60 wipes what a longer earlier text left, and text beyond 60 characters is cut
    // off.
    ConWrite(PadRight(text.substr(0, 60), 60));
}

std::string LastCallerRow(const NodeStat& e) {
    const std::string link = LinkText(e.ConnectSpeed, e.ErrorCorrected);
    std::string row = PadRight(e.UserName.view(), 30) + " " + PadRight(e.City.view(), 12) + " " +
                      FormatHM(e.CallTime) + " " + PadRight(link, 6);
    const auto letter = [&](int bit, char up) {
        // A set bit gives the capital, a clear one the lower case: Activity 0b00011 gives "
        // RWudo".
        return (e.Activity & (1u << bit)) ? up : LowCase(up);
    };
    row += std::string(" ") + letter(1, 'R') + letter(0, 'W') + letter(2, 'U') + letter(3, 'D') + letter(4, 'O');
    return row;
}

void ShowLastCallers() {
    if (!Buffers.History) return;
    NodeStat e{};
    FirstCaller(*Buffers.History, e);
    for (int row = 10; row <= 14; ++row) {
        ConGotoXY(4, row);
        ConWrite(e.UserName.empty() ? std::string(62, ' ') : LastCallerRow(e));
        // Past the end of the history the entry is emptied, so the remaining rows print 62 blanks
        // over older content.
        if (!NextCaller(*Buffers.History, e)) e = NodeStat{};
    }
}

void ShowActivityDot(int position) {
    ConGotoXY(70 + position, 4);
    ConWrite(". ");
}

void ShowRingLeft(int seconds) {
    ConGotoXY(71, 5);
    // Seconds are zero-padded to two digits, so 7 gives "Ring07"; the six blanks cover the same
    // width.
    ConWrite(seconds < 0 ? std::string(6, ' ') : "Ring" + PadLeft(IntToStr(seconds), 2, '0'));
}

void DosShell() {
    // Without a terminal console no shell can run, and only the bell answers.
    if (!plat::ConsoleIsTerminal()) {
        ConWrite("\a");
        return;
    }
    // Taken before the shell so that the colour can be sent again after the screen is cleared.
    const std::string colour = ANSIColorStr();
    // A caller on the line stays connected while the sysop is in the shell.
    const bool caller = Link.ConnectSpeed > 0;
    if (caller) ComClose(false);
    // The command processor, run with no arguments: an interactive shell.
    plat::ConsoleRunProgram({plat::CommandProcessor()}, SystemDir);
    if (caller) ComOpen();
    ConClrScr();
    ConWrite(colour);
}

}  // namespace node
