// The utility menu's offline-mail commands: QWK (the caller's new mail packed and
// sent), REP (the caller's replies taken from an uploaded packet) and QA (the areas
// that go into the caller's packets).
#pragma once
#include <string>

namespace node {

// True when word was one of the offline-mail commands (it has then run).
bool OfflineMailCommand(const std::string& word);

void SendQwkPacket();
void TakeRepPacket();
void ChooseOfflineAreas();

}  // namespace node
