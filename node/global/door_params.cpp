#include "node/global/door_params.h"

#include "node/control/node_state.h"
#include "node/support/number_routines.h"

namespace node {

std::string DoorParams() {
    const std::uint32_t speed = NodeCfg.LockBaud != 0 && Link.ConnectSpeed != 0 ? NodeCfg.InitBaud : Link.ConnectSpeed;
    return IntToStr(NodeNumber) + " " + IntToStr(NodeNumber, 3) + " " + IntToStr(NodeCfg.ComPort) + " " +
           IntToStr(static_cast<std::int32_t>(speed / 100));
}

}  // namespace node
