// Opening a door: an external program, started through the board's DOOR.CMD, that
// takes over the caller's line until it ends.
#pragma once

namespace node {

// Main.OpenADoor: the door named by the next word of the command line (asked for
// after the door list when there is none), opened through DOOR.CMD with the door
// parameter words, the door name and the area's DoorCode.
void OpenADoor();

}  // namespace node
