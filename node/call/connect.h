// The first minute of a call: the connect line, the terminal test, and the chance for
// the calling program to identify itself (IEMSI, or another board's handshake packet).
#pragma once
#include <string>

namespace node {

// ZMain.Connect: true when a caller login is to follow; false when the call ends
// here (a board handshake was handled or refused, the handshake failed five times,
// or the carrier was lost).  Fills Handshake from an IEMSI client packet.
bool Connect();

// "Connected to <version>, node #<n>; <speed>[+MNP]." or "...; local."
std::string ConnectLine();

// The dump of the last handshake packet received, Z&ZERROR.NET in the board root.
std::string HandshakeDumpFile();

}  // namespace node
