// Opens the device named on the command line as the node's line and prints the
// output cases the terminal tests check on the other side, then hangs up the line
// without dropping DTR.
#include <string>

#include "node/control/node_state.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    plat::ConsoleUseHeadless();
    node::NodeCfg.ComPort = 5;
    node::NodeCfg.IODevice = argv[1];
    node::NodeCfg.InitBaud = 38400;
    node::MainCfg.ResponseTime = 10;
    node::ScreenLength = 0;
    if (!node::ComOpen()) return 1;
    node::ComPrint("abc");
    node::ComPrint("|a\nb\rc|");
    node::ComPrint("+++|");
    node::ComPrint("\x1B[1;32mword\x1B[5C.\x1B[C.\x1B[2J|");
    node::SetComFlag(node::AnsiOn, true);
    node::ComPrint("\x1B[0;1;34m|");
    node::ComPrint(node::ANSIColorStr());
    node::ComPrintln("|end");
    node::ComClose(false);
    return 0;
}
