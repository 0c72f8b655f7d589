// A stop asked of the node from outside, as a service manager asks it (SIGTERM): the
// node ends its call as a hang-up would (the caller is logged off and his records are
// saved) and then goes down, instead of dying in the middle of the call.
#pragma once

namespace plat {

// From now on SIGTERM only notes the request (and wakes the waits it interrupts).
void CatchStopRequest();
// SIGTERM has come.
bool StopRequested();

}  // namespace plat
