// The last-callers history MAIN/PREUSERS.LST: one record of 20 NodeStat entries, the
// newest call first, each the node's status record at the caller's logoff.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/node_records.h"
#include "common/record_file.h"

namespace node {

inline constexpr std::size_t CallerHistoryEntries = 20;
inline constexpr std::uint16_t CallerHistoryRecSize = CallerHistoryEntries * NODESTAT_SIZE;

struct CallerHistory {
    luma::RecordFile HistFile;          // one attempt per open: a held file is given up
    std::uint16_t HistCursor = 0;       // entry (1..20) last handed out
    std::array<NodeStat, CallerHistoryEntries> HistEntries{};  // the last copy read or written
};

// Sets the history up for fileName; creates the file with 20 empty entries when it
// does not exist (an existing file is not read here).
void CreateHistory(CallerHistory& h, const std::string& fileName);
// Re-reads the file (keeping the old copy when another node holds it) and hands out
// the newest entry.
void FirstCaller(CallerHistory& h, NodeStat& entry);
// The next older entry; false after the 20th.
bool NextCaller(CallerHistory& h, NodeStat& entry);
// Puts entry in front of the history (the oldest drops out) and writes the file;
// when another node holds the file only the copy in memory changes.
void AddCaller(CallerHistory& h, const NodeStat& entry);

}  // namespace node
