/*
 * Writes a one-line notice to the console and returns exit code 1.
 */
#include "node/control/startup.h"

#include "platform/console.h"

int NodeMain(int, char**) {
    plat::ConsoleWrite("TARN-HUB: start-up is being built.\r\n");
    return 1;
}
