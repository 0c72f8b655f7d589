// Node messages: NODEMSG.<nnn> holds the messages addressed to node nnn, in the order
// they were sent.  Every other node appends; the owner takes them one at a time.
#pragma once
#include <cstdint>
#include <string>

#include "common/node_records.h"

namespace node {

// The message file of node target: NodeMsgBase + target in three digits.
std::string NodeMsgFile(unsigned target);

// Appends msg, marked unread and addressed to target, to target's message file
// (creating the file when it is missing).
void SendNMsg(NodeMsg& msg, std::uint8_t target);

// Takes the oldest unread message addressed to this node and marks it read; false
// when none waits (and then the file is emptied of read messages).
bool GetNMsg(NodeMsg& msg);

}  // namespace node
