/*
 * Gives the sysop a raw terminal onto the modem line. ModemTerminal loops, forwarding console keys
 * to the port and echoing every byte read from the port, until Alt+X. Two-byte extended keys run
 * commands instead of being sent, and uploads and downloads go through TerminalTransfer.
 */
#include "node/call/terminal_mode.h"

#include <cstdint>
#include <string>

#include "node/control/node_state.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/support/date_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/local_console.h"
#include "node/terminal/port.h"

namespace node {
namespace {

// A transfer from the terminal mode, always with protocol letter Z.
bool TerminalTransfer(bool sending, const std::string& file) {
    // The current user's protocol letter is swapped for Z for the transfer and put back
    // afterwards, so their own choice is unchanged once the transfer returns.
    auto& letter = CurrentUserRecord()->ProtocolLetter;
    const std::uint8_t before = letter;
    letter = 'Z';
    const bool ok = sending ? SendFiles(file) : ReceiveFiles();
    letter = before;
    ConWriteln(ok ? "Transfer complete" : "Transfer failed");
    return ok;
}

// Terminal mode: the sysop talks to the modem directly.
}  // namespace

void ModemTerminal() {
    ConWriteln("Alt+X to Exit, Alt+M to init modem");
    for (;;) {
        if (ConKeyPressed()) {
            const std::uint8_t k = ConReadKey();
            // A zero byte introduces an extended key; the next read gives its scan code.
            if (k == 0) {
                switch (ConReadKey()) {
                    case KeyAltX: return;
                    case KeyAltC: ConClrScr(); break;
                    case KeyAltM: ComPutln(NodeCfg.ModemInit.view()); break;
                    case KeyAltH:
                        PortSetDTR(false);
                        Sleep(1000);
                        PortSetDTR(true);
                        break;
                    case KeyAltU: {
                        ConWrite(">>Filename:");
                        const std::string file = Trim(ConReadln());
                        if (!file.empty()) TerminalTransfer(true, file);
                        break;
                    }
                    case KeyAltD: TerminalTransfer(false, ""); break;
                    default: break;
                }
            } else if (k == '\b' || k == '\r' || k == 0x1B || k >= ' ') {
                PortSendByte(k);
            }
            continue;
        }
        std::uint8_t b = 0;
        bool any = false;
        while (PortReadByte(b)) {
            ConWrite(std::string(1, static_cast<char>(b)));
            any = true;
        }
        // With nothing from either side, waits up to 20 ms for a key instead of spinning.
        if (!any) WaitForKeys(20);
    }
}

}  // namespace node
