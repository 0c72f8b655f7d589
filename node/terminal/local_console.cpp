/*
 * Passes the sysop's screen and keyboard through to the platform console. An extended key takes
 * two ConReadKey calls: the first returns 0 and holds the scan code in g_pendingScan, which
 * ConKeyPressed counts as a waiting key and the second call returns. Positions are 1-based here
 * and 0-based in the platform calls.
 */
#include "node/terminal/local_console.h"

#include <string>

#include "node/terminal/port.h"
#include "platform/console.h"

namespace node {
namespace {
std::uint8_t g_pendingScan = 0;
}  // namespace

std::uint8_t ConAttr = 7;

void ConWrite(std::string_view s) { plat::ConsoleWrite(s); }

void ConWriteln(std::string_view s) {
    std::string line(s);
    line += "\r\n";
    plat::ConsoleWrite(line);
}

bool ConKeyPressed() { return g_pendingScan != 0 || plat::ConsoleKeyReady(); }

std::uint8_t ConReadKey() {
    if (g_pendingScan != 0) {
        std::uint8_t scan = g_pendingScan;
        g_pendingScan = 0;
        return scan;
    }
    plat::ConsoleKey key;
    if (!plat::ConsoleReadKey(key, -1)) return 0;  // headless: no key will ever come
    // A key without a character, such as a cursor key, gives 0 now and its scan code on the next
    // call.
    if (key.Char == 0) g_pendingScan = key.Scan;
    return key.Char;
}

std::string ConReadln() {
    PortFlush();  // the caller sees everything printed before the sysop's typing
    return plat::ConsoleReadLine(126);
}

void ConClrScr() { plat::ConsoleClear(ConAttr); }

void ConGotoXY(int col, int row) { plat::ConsoleGotoXY(col - 1, row - 1); }

std::uint8_t ConWhereX() { return static_cast<std::uint8_t>(plat::ConsoleWhereX() + 1); }
std::uint8_t ConWhereY() { return static_cast<std::uint8_t>(plat::ConsoleWhereY() + 1); }

void ConResetKeys() { g_pendingScan = 0; }

}  // namespace node
