// The chat between the callers of two nodes of the board: every key one of them
// types shows at once in the other's window of a split screen.  The two node
// processes talk over two FIFOs in the board's TEMP directory, one per direction,
// made by the node that reads it.
#pragma once
#include <string>

namespace node {

// The FIFO node writer writes and node reader reads: <board>/TEMP/Z&ZNodeChat
// followed by both numbers in three digits ("Z&ZNodeChat001012": node 1 to node 12).
std::string ChatPipeName(unsigned writer, unsigned reader);

// Runs the chat of this node (own) with node other until either caller ends it with
// ESC, the carrier is lost or the other node goes away.  While the other side has
// not come yet the caller may give up with ESC, and the wait ends by itself after a
// minute or when the other node no longer shows a chat with this one; false then,
// with the caller told.  Both FIFOs are gone when it returns.
bool NodeChat(unsigned own, unsigned other);

// Removes the FIFOs this node reads that a node which ended without cleaning up
// left behind.
void RemoveStaleChatPipes();

}  // namespace node
