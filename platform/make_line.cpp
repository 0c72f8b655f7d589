/*
 * Chooses the line for a node's port: ports 1 to 4 are the machine's serial ports, and port 5 is
 * the device named in ioDevice, either a virtual modem given the board's settings or a serial
 * device named by an absolute path; any other choice gets nullptr.
 */
#include <string>

#include "platform/line.h"
#include "platform/serial_line.h"
#include "platform/virtual_modem.h"

namespace plat {

std::unique_ptr<Line> MakeLine(int comPort, const std::string& ioDevice, std::uint32_t initBaud,
                               const LineBoard& board) {
    // Ports count from 1 and the devices from 0, so port 2 opens /dev/ttyS1.
    if (comPort >= 1 && comPort <= 4)
        return std::make_unique<SerialLine>("/dev/ttyS" + std::to_string(comPort - 1), initBaud);
    if (comPort != 5 || ioDevice.empty()) return nullptr;
    if (IsVirtualModemName(ioDevice)) {
        VirtualModemOptions options;
        options.ShareDir = board.ShareDir;
        options.HostKeyFile = board.HostKeyFile;
        options.LoginWaitMs = board.LoginWaitMs;
        options.PageDir = board.PageDir;
        options.BoardName = board.BoardName;
        options.TrustProxy = board.TrustProxy;
        return MakeVirtualModemLine(ioDevice, initBaud, options);
    }
    // ioDevice is known non-empty here, so front() is valid; a relative name gets no line.
    if (ioDevice.front() != '/') return nullptr;
    return std::make_unique<SerialLine>(ioDevice, initBaud);
}

}  // namespace plat
