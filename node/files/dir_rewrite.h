// Rewriting the current area's directory group as one change: the entries of .DIR, the
// name and date indexes and the directories' quick-access marks.  The rewrite holds
// the .DIR deny-all from start to end, so no node adds, changes or reads entries
// meanwhile, and a node killed at any step leaves files that the consistency check
// (RecoverGroupFiles) brings back to the old set or forward to the new one, never a mix:
//
//   1. the new entries are written to AREA<code>.$DW, their keys to .$NX and .$DX;
//   2. .$DW is renamed .$DR: from here on the new set is complete (the commit);
//   3. .$NX and .$DX are renamed over .NIX and .DIX;
//   4. the marks of every directory are written into the group's DirCfg records;
//   5. .$DR is renamed over .DIR.
//
// Without .$DR the change had not been committed: the work files are removed and the
// old files stand.  With .$DR steps 3 to 5 are finished from it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "common/dir_records.h"

namespace node {

// What a rewrite shows while it works (every member may be empty).
struct RewriteProgress {
    // While the new entries and keys are written: entries done of total.
    std::function<void(std::int32_t done, std::int32_t total)> Writing;
    // Once the new files are in place, before the marks are written.
    std::function<void()> MarksStart;
    // While the marks are worked out: entries walked of total.
    std::function<void(std::int32_t done, std::int32_t total)> Marks;
};

// Rewrites the group: change gets every entry in file order, as stored, and leaves the
// new list, which is stored as it stands.  False when the new files could not
// be created; then "MakeFile failed!" is on the console and the old files stand.
bool RewriteGroup(const std::function<void(std::vector<::DirEntry>&)>& change, const RewriteProgress& progress);

// The quick-access marks of every directory of the group for these entries: a
// directory's FirstMark is where its first run of entries starts, its SecondMark where
// its second run starts, either the number of entries when there is no such run.
// Writes each directory whose marks change.
void WriteMarks(const std::vector<::DirEntry>& entries,
                const std::function<void(std::int32_t done, std::int32_t total)>& progress = {});

// Consistency check of the current area's group at take-up: finishes a committed
// rewrite, removes the work files of one that was not, and puts back a .DIR that an
// interrupted maintenance left renamed as ".$DI" (then rebuilding the indexes).  Waits
// while another node's rewrite runs.
void RecoverGroupFiles();

// Where a rewrite can be stopped; tests kill a rewrite at each.
enum class RewriteStep {
    Loaded,           // the old entries are read, nothing written
    WorkFilesBegun,   // part of the new entries are in .$DW
    WorkFilesDone,    // .$DW, .$NX and .$DX are complete
    Committed,        // .$DW renamed .$DR
    NameIndexPlaced,  // .$NX renamed .NIX
    DateIndexPlaced,  // .$DX renamed .DIX
    MarksWritten,     // the directories hold the new marks
    Finished,         // .$DR renamed .DIR
};
void SetRewriteStepHook(std::function<void(RewriteStep)> hook);

}  // namespace node
