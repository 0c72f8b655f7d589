/*
 * Builds the four-word parameter text for doors and splits it into words as a command file sees
 * them.
 */
#include "node/global/door_params.h"

#include <sstream>

#include "node/control/node_state.h"
#include "node/support/number_routines.h"

namespace node {

std::string DoorParams() {
    const std::uint32_t speed = NodeCfg.LockBaud != 0 && Link.ConnectSpeed != 0 ? NodeCfg.InitBaud : Link.ConnectSpeed;
    // The speed is cut to whole hundreds: 14400 gives 144.
    return IntToStr(NodeNumber) + " " + IntToStr(NodeNumber, 3) + " " + IntToStr(NodeCfg.ComPort) + " " +
           IntToStr(static_cast<std::int32_t>(speed / 100));
}

std::vector<std::string> DoorParamWords() {
    std::vector<std::string> words;
    std::istringstream in(DoorParams());
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace node
