// Port routines: the open serial device of the node.  They act only while a port
// is open; otherwise they do nothing and report nothing read, nothing written and
// no carrier.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/line.h"

namespace node {

extern bool PortIsOpen;

// Opens and programs the device ("COM1".."COM4", a device path or a virtual modem
// name; the first 16 characters count) at the bit rate.
bool PortOpen(std::string_view device, std::uint32_t baud);
void PortSetBaud(std::uint16_t baud);
void PortSetDTR(bool on);
void PortClose(bool dropDtr);
// After PortClose, for a node that moves to another line: a network line's port is
// given up, so that callers there are refused rather than kept waiting.
void PortLeave(std::string_view device);
void PortSendByte(std::uint8_t b);
bool PortReadByte(std::uint8_t& b);
void PortSend(std::string_view s);
// While an OutputGathering lives, output to the caller is gathered and sent in
// larger pieces (see port.cpp); PortFlush sends what is gathered.  Every wait for
// input flushes first.
long PortWrite(std::span<const std::uint8_t> bytes);
void PortFlush();
// A pause, in milliseconds or hundredths; it shows the caller everything printed
// before it.
void Sleep(std::uint32_t milliseconds);
void SleepCs(std::uint32_t hundredths);
class OutputGathering {
public:
    OutputGathering();
    ~OutputGathering();
    OutputGathering(const OutputGathering&) = delete;
    OutputGathering& operator=(const OutputGathering&) = delete;
};
long PortRead(std::span<std::uint8_t> into);
// Repeat until all is moved or more than limitSeconds have passed; the count moved.
long PortWriteWait(std::span<const std::uint8_t> bytes, std::uint32_t limitSeconds);
long PortReadWait(std::span<std::uint8_t> into, std::uint32_t limitSeconds);
// False only when a read now surely finds nothing: the last read found the line
// empty and its descriptor shows nothing new.  A cheap check between printed lines.
bool PortInputMayWait();
bool PortCarrier();
// Where the caller on the open line calls from; empty when it cannot tell.
std::string PortPeerAddress();
// The login the caller gave a line that authenticates its callers (SSH), once.
plat::CallerLogin PortTakeCallerLogin();
// The caller's window as his program tells it (0 x 0: not told).
plat::WindowSize PortWindow();
// Sets the page length from the caller's setting: 0 (never prompt) on a line that
// knows his window pages by the window's height, and follows its changes.
void UseScreenLength(std::uint16_t setting);
// The board's SSH host key, in its MAIN folder.
std::string SshHostKeyFile();

// The open line (null when none), for waits on its descriptor and for handing it
// to external programs.
plat::Line* PortLine();
// Makes the line object for a device name; tests replace it to watch the port.
extern std::unique_ptr<plat::Line> (*PortLineFactory)(std::string_view device, std::uint32_t baud);

}  // namespace node
