// The chat-menu commands that concern the other nodes of the board: who is on line,
// the caller's switch for being available, short messages to the caller on another
// node, and the request to chat with another node.  The nodes know of each other
// only through the node status file and the node message files.
#pragma once

namespace node {

// Main.WhoStatus: every node with a caller or a task, with link, status, name, city.
void WhoStatus();

// Main.AvailNodes: switches whether other callers may send messages and chat requests.
void AvailNodes();

// Main.SendNodeMsg: lines typed by the caller to the caller on another node.
void SendNodeMsg();

// Main.NodeChatCom: asks the caller on another node for a chat, or answers the
// request of the node that asked last.
void NodeChatCom();

}  // namespace node
