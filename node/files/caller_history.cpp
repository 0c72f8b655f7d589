/*
 * Keeps a memory copy of the one-record, 20-entry caller history. FirstCaller and NextCaller hand
 * out entries from that copy through HistCursor. AddCaller re-reads, shifts and writes back within
 * one deny-all open.
 */
#include "node/files/caller_history.h"

#include <algorithm>

namespace node {

static_assert(sizeof(CallerHistory::HistEntries) == CallerHistoryRecSize);

void CreateHistory(CallerHistory& h, const std::string& fileName) {
    h.HistFile.Assign(fileName, luma::OpenMode::ReadWriteDenyAll, CallerHistoryRecSize, 0);
    h.HistEntries = {};
    h.HistCursor = 0;
    if (luma::FileExists(fileName)) return;
    if (h.HistFile.CreateShared()) {
        // A new file gets one record of empty entries.
        h.HistFile.WriteRec(h.HistEntries);
        h.HistFile.Close();
    }
}

void FirstCaller(CallerHistory& h, NodeStat& entry) {
    if (h.HistFile.OpenShared()) {
        auto copy = h.HistEntries;
        std::int32_t got = 1;
        // The read goes into a copy, so a failed or short read leaves the entries as they were.
        if (h.HistFile.ReadRecs(std::as_writable_bytes(std::span(copy)), got) && got == 1) h.HistEntries = copy;
        h.HistFile.Close();
    }
    entry = h.HistEntries[0];
    h.HistCursor = 1;
}

bool NextCaller(CallerHistory& h, NodeStat& entry) {
    ++h.HistCursor;
    // HistCursor is 1-based: entries 1 to 20, then false on every later call.
    if (h.HistCursor > CallerHistoryEntries) return false;
    entry = h.HistEntries[h.HistCursor - 1u];
    return true;
}

void AddCaller(CallerHistory& h, const NodeStat& entry) {
    // Read, shift and write under one open, so that calls other nodes logged are kept.
    const bool open = h.HistFile.OpenShared();
    if (open) {
        auto copy = h.HistEntries;
        std::int32_t got = 1;
        if (h.HistFile.ReadRecs(std::as_writable_bytes(std::span(copy)), got) && got == 1) h.HistEntries = copy;
    }
    // The 20th entry falls off the end.
    std::shift_right(h.HistEntries.begin(), h.HistEntries.end(), 1);
    h.HistEntries[0] = entry;
    if (open) {
        h.HistFile.SeekRec(0);
        h.HistFile.WriteRec(h.HistEntries);
        h.HistFile.Close();
    }
}

}  // namespace node
