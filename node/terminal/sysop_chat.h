// The sysop's chat with the caller: both type into one shared line that both screens
// show, the sysop in cyan and the caller in yellow, and every finished line goes to
// the board's chat log.
#pragma once
#include <cstdint>
#include <string>

namespace node {

// 1 while a chat is asked for or running; Alt-C during the chat sets it to 0.
extern std::uint8_t ChatState;
// The line being typed by either side; it outlives a chat.
extern std::string ChatLine;
// True after the sysop's colour was sent, false after the caller's.
extern bool ChatColourSide;

// Runs one chat until ChatState is 0 or the carrier is lost.
void TakeUpChat();

}  // namespace node
