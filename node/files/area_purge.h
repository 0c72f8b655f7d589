// Rewriting an area's message base without the messages the sysop drops, as one
// change that no other node's write can slip past and that a node killed at any
// moment leaves whole, old or new.
//
// The rewrite takes .MTX, .MHD and .MIX deny-all in that order (the order every
// writer takes them in), so a message another node writes meanwhile waits and is then
// written into the new files.  It holds them from its first read until the new files
// stand under the area's names:
//
//   1. the kept messages go to AREA<code>.$MT (texts), .$MX (index) and .$MH (headers),
//      which stay held deny-all as well;
//   2. .$MH is renamed .$MC: from here on the new set is complete (the commit);
//   3. .$MT is renamed over .MTX, .$MX over .MIX, and last .$MC over .MHD.
//
// Nothing is deleted before its replacement is in place.  Without .$MC the change had
// not been committed: the work files are removed and the old files stand.  With .$MC
// step 3 is finished from it (RecoverPurgedArea, at take-up).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/message_records.h"

namespace node {

// What the rewrite drops, besides killed messages and messages without text.
struct PurgeRules {
    std::int32_t BelowNumber = 1;  // messages numbered below this are dropped
    // Called for a message that is still alive and has text: true drops it.
    std::function<bool(const ::MsgHeader&)> AlsoDrop;
    // Told of every header in turn, and whether it was kept.
    std::function<void(const ::MsgHeader&, bool kept)> Report;
};

// Rewrites the message base whose files are base + ".MHD", ".MIX" and ".MTX".  False
// when the work files could not be made or written; the old files then stand.
bool PurgeArea(const std::string& base, const PurgeRules& rules);

// Finishes a committed rewrite of base's files or removes the work files of one that
// was not.  Waits while another node's rewrite runs.
void RecoverPurgedArea(const std::string& base);

// Where a rewrite can be stopped; tests kill a rewrite at each.
enum class PurgeStep { Held, WorkFilesBegun, WorkFilesDone, Committed, TextsPlaced, IndexPlaced, Finished };
void SetPurgeStepHook(std::function<void(PurgeStep)> hook);

}  // namespace node
