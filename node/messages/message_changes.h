// Killing, restoring, changing and moving a message of the current area: the read
// menu's commands on a message already written.  Each takes its message number from
// the command line where it can.
#pragma once

namespace node {

// ZGlobal.KillMsg: the message numbered by the next word (else the current one) is
// killed after a yes; only its local sender or the area's sysop may.
void KillMsg();
// ZGlobal.UnkillMsg: the message numbered by the next word or by the answer to text
// 162 (the current one when the answer is empty) lives again; the same rights.
void UnkillMsg();
// EditMsg: the caller's own living message (any, for the sysop) goes through the
// editor again; the changed text is saved as a new message and the old one killed.
void EditMsg();
// MoveMsg: a sysop (or a caller with right A) moves a message to an area chosen by
// name: killed here, saved there as a new message.
void MoveMsg();

}  // namespace node
