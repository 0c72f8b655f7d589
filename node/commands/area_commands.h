// The commands that work on message areas: choosing an area (an external area runs
// the board's AREA.CMD instead), resigning from one, the header list of a range of
// messages, and the list of areas by type that the message dump writes.
#pragma once
#include <cstdint>

#include "common/message_records.h"

namespace node {

// Main.Select: the area named by the next word (or asked for, after the board's
// AREALIST screen); the first area whose name begins with it becomes current when the
// caller may read there, and the caller becomes a member of it.
void Select();

// Main.ResignFromArea: the caller leaves the current area's members, where the area
// allows it, and stands in area record 0 afterwards.
void ResignFromArea();

// Main.ViewArea: sender, receiver and subject of the messages of a number range of
// the current area (asked, with the area's first and last numbers as defaults).
void ViewArea();

// The two lines ViewArea shows for message n: number, sender and receiver, then the
// subject.  The caller's right to read it is checked before.
void ShowHeaderLines(std::int32_t n, const ::MsgHeader& h);

// The areas the caller may read, with membership and kind, into the scratch pad.
void ListAreaTypes();

// The read position after the current area changed: the caller's last-read message,
// so that the next message read is the one after it.
void ReadFromLastRead();

}  // namespace node
