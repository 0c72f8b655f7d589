// System messages between the nodes of a board: the notices of logins, logoffs,
// chat requests, new messages and a rewritten main configuration, sent into the
// other nodes' message files and shown to their callers while a prompt waits.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/node_records.h"

namespace node {

// ZGlobal.SendSysMsg: sends a system message (sender user -1) of this kind with the
// text (cut to 79 characters) to every other node that has a caller on line (status
// 10 or higher), node by node up to the end of the node status file.  The "Main
// Config" notice (kind 255) goes to every other node that is up (status 2 or
// higher), so that a node waiting for a caller takes the new configuration too.
void SendSysMsg(std::uint8_t kind, std::string_view text);

// The text of a message notice (kind 4): message number, sender and receiver record
// numbers as four raw bytes each, least significant first, then the area code.
std::string MessageNoticeText(std::int32_t msgNo, std::int32_t fromUser, std::int32_t toUser,
                              std::string_view areaCode);

// The line a message notice is shown as: the area's name, the message number, the
// sender and the receiver (or "all").
std::string MessageNoticeLine(std::string_view text);

// Shows the node messages waiting for this node; true when something was shown.  A
// "Main Config" notice reloads the configuration and ends the showing (false).  A No
// at the page prompt, a lost carrier or the end of the call stops the showing; the
// messages not yet shown are then dropped (a configuration notice or chat request
// among them still takes effect).
bool ShowNodeMessages();

// Shows one system message; false only for kind 255, which reloads the main and
// node configuration when its text is "Main Config".
bool ShowSystemMessage(const NodeMsg& msg);

// For a node waiting for a caller: takes the messages addressed to it (nobody is
// there to see them, and the next login empties the file anyway); true when one of
// them was a "Main Config" notice.
bool TakeConfigNotice();

// Lets the line input show node messages while it waits.
void ConnectNodeMessages();

}  // namespace node
