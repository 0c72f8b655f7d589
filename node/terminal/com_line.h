// Line routines: the node's line to the caller as the rest of the node sees it.
// ComCarrier, ComReadByte, ComWaitByte and ComReadAll act only while RemoteOn is set.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

// Opens the line NodeCfg names (ComPort, IODevice, InitBaud); true for a local node.
bool ComOpen();
// The device NodeCfg names: IODevice for port 5, else "COM" and the port number.
std::string ComDeviceName();
void ComClose(bool dropDtr);
void ComPut(std::string_view s);
void ComPutln(std::string_view s);
void ComSetBaud(std::uint16_t baud);
// Hangs the modem up: DTR down for a second, then up again.
void ComSwapDTR();
void ComWait2Sent();
bool ComCarrier();
bool ComReadByte(std::uint8_t& b);
bool ComWaitByte(std::uint32_t limitMs, std::uint8_t& b);
std::string ComReadAll();
// A network call's round trip with its variation, in microseconds (0: the line cannot tell).
std::uint32_t ComRoundTripUs();

// Milliseconds to sleep between two polls (MainCfg ResponseTime, at least 10).
std::uint32_t PollPause();
// Waits at most ms milliseconds for a key from the caller or the sysop; returns at
// once when one arrives.
void WaitForKeys(std::uint32_t ms);
// The descriptor that announces the caller's keys (-1 without a line), for a wait
// that also looks at other descriptors.
int CallerInputFd();
// A prompt looks at the call (node messages, inactivity, time left) once every hundred
// response times; in between it sleeps until a key comes (WaitForKeys), so a caller
// idle at a prompt costs his node next to no processor.
std::uint32_t WatchInterval();

}  // namespace node
