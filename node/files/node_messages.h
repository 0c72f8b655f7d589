// Node messages: NODEMSG.<nnn> holds the messages addressed to node nnn, in the order
// they were sent.  Every other node appends; the owner takes them one at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/node_records.h"

namespace node {

// The message file of node target: NodeMsgBase + target in three digits.
std::string NodeMsgFile(unsigned target);

// Unread messages one node may have waiting in another node's file: a node whose
// caller does not read them is not flooded.  The order to read the configuration
// again is not counted and never refused.
inline constexpr std::int32_t MaxQueuedPerSender = 100;

// Appends msg, marked unread and addressed to target, to target's message file
// (creating the file when it is missing).  False, with nothing written, when
// MaxQueuedPerSender messages of msg's sender node wait there unread.
bool SendNMsg(NodeMsg& msg, std::uint8_t target);

// Takes the oldest unread message addressed to this node and marks it read; false
// when none waits (and then the file is emptied of read messages).
bool GetNMsg(NodeMsg& msg);

// Takes every unread message addressed to this node at once, hands each to seen in
// the order sent, and empties the file.
void DropNMsgs(const std::function<void(const NodeMsg&)>& seen);

}  // namespace node
