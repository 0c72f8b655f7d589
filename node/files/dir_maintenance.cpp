/*
 * Runs three maintenance passes over the current area's file group, each handing a change of the
 * entry list to RewriteGroup and showing its progress in place on the terminal. RemKilledFiles
 * drops entries marked deleted and, once the rewrite succeeds, can delete their files from disk.
 * SortFileDirs orders the entries by directory number, then by name. BuildIndexes changes nothing
 * and shows the rewrite's own progress, first for the indexes, then for the quick access marks.
 */
#include "node/files/dir_maintenance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dir_records.h"
#include "node/control/library_binding.h"
#include "node/files/current_area.h"
#include "node/files/dir_rewrite.h"
#include "node/global/trace.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/terminal/output.h"
#include "platform/dir_list.h"

namespace node {
namespace {

std::int32_t Percent(std::int32_t done, std::int32_t total) {
    if (total <= 0) return 0;
    // Rounded: 1 of 3 gives 33, 2 of 3 gives 67; a total of 0 gives 0.
    return static_cast<std::int32_t>(std::lround(static_cast<double>(done) * 100.0 / total));
}

std::string ThreeDigits(std::int32_t p) { return IntToStr(std::clamp(p, 0, 999), 3); }

// A percentage written in place: three digits and the cursor back over them, each time
// the value grows.
class PercentField {
public:
    void Update(std::int32_t done, std::int32_t total) {
        const std::int32_t p = Percent(done, total);
        // Prints only when the value grows; shown_ starts at -1, so the first 0 still prints.
        if (p <= shown_) return;
        shown_ = p;
        // ESC[3D moves the cursor back over the three digits, so the next value overwrites them.
        ComPrint(ThreeDigits(p) + "\x1B[3D");
    }

private:
    std::int32_t shown_ = -1;
};

// The sort's line: percentage and an estimate of the time left, 32 characters
// rewritten in place whenever the percentage changes.
class SortProgress {
public:
    SortProgress() : start_(Seconds1970()) {}
    void Update(std::int32_t done, std::int32_t total) {
        const std::int32_t p = Percent(done, total);
        if (p == shown_) return;
        shown_ = p;
        const std::int32_t elapsed = static_cast<std::int32_t>(Seconds1970() - start_);
        // At 25% after 30 s, left is 30 * 100 / 25 - 30 = 90, shown as minutes 1 and seconds 30;
        // minutes are capped at 99.
        const std::int32_t left = p == 0 ? 0 : elapsed * 100 / p - elapsed;
        // ESC[32D moves back over the 32 characters from the percentage through the final ".", the
        // same length as the opening line's text.
        ComPrint("\x1B[32D" + ThreeDigits(std::min(p, 100)) + "% completed, time left " +
                 IntToStr(std::min(left / 60, 99), 2) + ":" + IntToStr(left % 60, 2) + ".");
    }

private:
    std::uint32_t start_;
    // Starts at 0, so the 000% already printed is not printed again.
    std::int32_t shown_ = 0;
};

}  // namespace

bool RemKilledFiles(bool deleteFromDisk) {
    Trace("ZFiles.RemKilledFiles");
    // ESC[15D puts the cursor on the last three of the blanks before "%", where PercentField
    // writes its digits.
    ComPrint("- Removing deleted files,    % completed.\x1B[15D");
    PercentField field;
    std::vector<::DirEntry> killed;
    RewriteProgress progress;
    progress.Writing = [&](std::int32_t done, std::int32_t total) { field.Update(done, total); };
    const bool ok = RewriteGroup(
        [&](std::vector<::DirEntry>& entries) {
            std::vector<::DirEntry> kept;
            kept.reserve(entries.size());
            // Each entry goes to killed or to kept by its deleted bit; killed is kept for the
            // deletions from disk below.
            for (const ::DirEntry& e : entries) (e.EntryFlags & DIRENTRY_DELETED ? killed : kept).push_back(e);
            entries.swap(kept);
        },
        progress);
    // The files go only once their entries are gone for good.
    if (ok && deleteFromDisk)
        for (const ::DirEntry& e : killed) {
            // Only entries whose CdNo is 0 have their files deleted.
            if (e.CdNo != 0) continue;
            ::DirCfg dir;
            if (!Lib.FIOFINDDIRNO(&dir, e.EntryDirNo, &CurrentArea.Area, 0)) continue;
            const std::string path = dir.DirPath.str();
            // The file is matched by name without regard to case; an empty result means it is not
            // there, and nothing is deleted.
            const std::string name = plat::FindFileNoCase(path, e.FileName.view());
            if (!name.empty()) DeleteFile(path + "/" + name);
        }
    ComPrintLF();
    return ok;
}

bool SortFileDirs() {
    Trace("ZFiles.SortFileDirs");
    ComPrint("- Sorting file directories, 000% completed, time left 99:59.");
    SortProgress line;
    RewriteProgress progress;
    progress.Writing = [&](std::int32_t done, std::int32_t total) { line.Update(done, total); };
    const bool ok = RewriteGroup(
        [](std::vector<::DirEntry>& entries) {
            // Directory numbers are compared as 16-bit unsigned values; entries with the same
            // directory and name keep their upload order.
            std::stable_sort(entries.begin(), entries.end(), [](const ::DirEntry& a, const ::DirEntry& b) {
                const auto da = static_cast<std::uint16_t>(a.EntryDirNo), db = static_cast<std::uint16_t>(b.EntryDirNo);
                if (da != db) return da < db;
                return a.FileName.view() < b.FileName.view();
            });
        },
        progress);
    ComPrintLF();
    return ok;
}

bool BuildIndexes() {
    Trace("ZFiles.BuildIndexes");
    ComPrint("- Building name and date indexes,    % completed.\x1B[15D");
    PercentField indexes, marks;
    RewriteProgress progress;
    progress.Writing = [&](std::int32_t done, std::int32_t total) { indexes.Update(done, total); };
    // Ends the index line and starts the second line, for the marks.
    progress.MarksStart = [] {
        ComPrintLF();
        ComPrint("- Building quick access marks,    % completed.\x1B[15D");
    };
    progress.Marks = [&](std::int32_t done, std::int32_t total) { marks.Update(done, total); };
    const bool ok = RewriteGroup([](std::vector<::DirEntry>&) {}, progress);
    ComPrintLF();
    return ok;
}

}  // namespace node
