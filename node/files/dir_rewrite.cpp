#include "node/files/dir_rewrite.h"

#include <algorithm>
#include <span>
#include <string>

#include "node/files/area_files.h"
#include "node/files/board_file.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/support/file_routines.h"
#include "node/terminal/local_console.h"

namespace node {
namespace {

constexpr std::int32_t Block = 1024;  // entries read or written at once

std::function<void(RewriteStep)> g_hook;

void Step(RewriteStep s) {
    if (g_hook) g_hook(s);
}

// The group's file names at the moment of the call.
struct GroupNames {
    std::string Dir = GroupFile(".DIR"), Nix = GroupFile(".NIX"), Dix = GroupFile(".DIX");
    std::string Work = GroupFile(".$DW");     // new entries being written
    std::string Done = GroupFile(".$DR");     // new entries complete: the rewrite is committed
    std::string NewNix = GroupFile(".$NX");   // new name keys
    std::string NewDix = GroupFile(".$DX");   // new dates
    std::string OldDir = GroupFile(".$DI");   // a .DIR set aside by an interrupted maintenance
};

// Every entry of an open file, as stored.
std::vector<::DirEntry> LoadEntries(BoardFile& f) {
    std::vector<::DirEntry> all(static_cast<std::size_t>(std::max(BoardRecCount(f), 0)));
    SeekBoardRec(f, 0);
    std::size_t have = 0;
    while (have < all.size()) {
        const std::int32_t want = static_cast<std::int32_t>(std::min<std::size_t>(Block, all.size() - have));
        std::int32_t got = 0;
        if (!ReadBoardRecs(f, std::as_writable_bytes(std::span(all).subspan(have, static_cast<std::size_t>(want))), want,
                           got) ||
            got <= 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    all.resize(have);
    return all;
}

void RemoveWorkFiles(const GroupNames& n) {
    for (const std::string* f : {&n.Work, &n.Done, &n.NewNix, &n.NewDix}) DeleteFile(*f);
}

// Writes the new entries and their keys under the work names; false (nothing left
// behind) when a work file cannot be created or written.
bool WriteWorkFiles(const GroupNames& n, const std::vector<::DirEntry>& entries, const RewriteProgress& progress) {
    BoardFile dir, nix, dix;
    const bool made = CreateBoard(dir, n.Work, DIRENTRY_SIZE, OpenMode::ReadWriteDenyAll) &&
                      CreateBoard(nix, n.NewNix, 2, OpenMode::ReadWriteDenyAll) &&
                      CreateBoard(dix, n.NewDix, 2, OpenMode::ReadWriteDenyAll);
    bool ok = made;
    const auto total = static_cast<std::int32_t>(entries.size());
    std::vector<std::uint16_t> names, dates;
    for (std::int32_t base = 0; ok && base < total; base += Block) {
        const std::int32_t count = std::min(Block, total - base);
        names.resize(static_cast<std::size_t>(count));
        dates.resize(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            const ::DirEntry& e = entries[static_cast<std::size_t>(base + i)];
            names[static_cast<std::size_t>(i)] = EntryNameKey(e);
            dates[static_cast<std::size_t>(i)] = EntryDateKey(e);
        }
        ok = WriteBoardRecs(dir, std::as_bytes(std::span(entries).subspan(static_cast<std::size_t>(base),
                                                                          static_cast<std::size_t>(count))),
                            count) &&
             WriteBoardRecs(nix, std::as_bytes(std::span(names)), count) &&
             WriteBoardRecs(dix, std::as_bytes(std::span(dates)), count);
        if (progress.Writing) progress.Writing(base + count, total);
        if (base == 0) Step(RewriteStep::WorkFilesBegun);
    }
    if (ok && progress.Writing) progress.Writing(total, total);
    CloseBoard(dir);
    CloseBoard(nix);
    CloseBoard(dix);
    if (!ok) {
        RemoveWorkFiles(n);
        if (!made) ConWriteln("MakeFile failed!");
        return false;
    }
    Step(RewriteStep::WorkFilesDone);
    return true;
}

void PlaceNewFiles(const GroupNames& n, const std::vector<::DirEntry>& entries, const RewriteProgress& progress);

// Finishes a rewrite that was committed but stopped before its .$DR became the .DIR.
void FinishCommitted(const GroupNames& n) {
    BoardFile done;
    std::vector<::DirEntry> entries;
    if (OpenBoard(done, n.Done, DIRENTRY_SIZE, OpenMode::ReadDenyWrite)) entries = LoadEntries(done);
    CloseBoard(done);
    PlaceNewFiles(n, entries, {});
}

// Steps 3 to 5 of a committed rewrite: the new indexes, the marks and the new .DIR.
void PlaceNewFiles(const GroupNames& n, const std::vector<::DirEntry>& entries, const RewriteProgress& progress) {
    if (FileExists(n.NewNix)) ReplaceFile(n.NewNix, n.Nix);
    Step(RewriteStep::NameIndexPlaced);
    if (FileExists(n.NewDix)) ReplaceFile(n.NewDix, n.Dix);
    Step(RewriteStep::DateIndexPlaced);
    if (progress.MarksStart) progress.MarksStart();
    WriteMarks(entries, progress.Marks);
    Step(RewriteStep::MarksWritten);
    ReplaceFile(n.Done, n.Dir);
    DeleteFile(n.Work);
    DeleteFile(n.OldDir);
    Step(RewriteStep::Finished);
}

}  // namespace

void SetRewriteStepHook(std::function<void(RewriteStep)> hook) { g_hook = std::move(hook); }

bool RewriteGroup(const std::function<void(std::vector<::DirEntry>&)>& change, const RewriteProgress& progress) {
    const GroupNames n;
    OpenDirFile(OpenMode::ReadWriteDenyAll);
    if (FileExists(n.Done)) {
        // A committed rewrite that stopped before it was finished comes first.
        FinishCommitted(n);
        CloseDirFile();
        OpenDirFile(OpenMode::ReadWriteDenyAll);
    }
    std::vector<::DirEntry> entries = LoadEntries(DirFile());
    Step(RewriteStep::Loaded);
    change(entries);
    RemoveWorkFiles(n);  // left by a rewrite that died before it was committed
    bool ok = WriteWorkFiles(n, entries, progress);
    if (ok && !ReplaceFile(n.Work, n.Done)) {
        // Not committed: the old files stand.
        RemoveWorkFiles(n);
        ok = false;
    }
    if (ok) {
        Step(RewriteStep::Committed);
        PlaceNewFiles(n, entries, progress);
    }
    CloseDirFile();
    return ok;
}

void WriteMarks(const std::vector<::DirEntry>& entries,
                const std::function<void(std::int32_t done, std::int32_t total)>& progress) {
    std::vector<::DirCfg> dirs;
    for (::DirCfg d; ReadDir(d, static_cast<std::int32_t>(dirs.size()));) dirs.push_back(d);
    std::vector<::DirCfg> marked = dirs;
    for (::DirCfg& d : marked) d.FirstMark = d.SecondMark = -1;

    const auto total = static_cast<std::int32_t>(entries.size());
    for (std::int32_t p = 0; p < total; ++p) {
        const std::int32_t no = entries[static_cast<std::size_t>(p)].EntryDirNo;
        if (p == 0 || no != entries[static_cast<std::size_t>(p - 1)].EntryDirNo) {
            // A run starts here: it is the first or second of its directory.
            for (::DirCfg& d : marked) {
                if (static_cast<std::int32_t>(d.DirNo) != no) continue;
                if (d.FirstMark == -1) d.FirstMark = p;
                else if (d.SecondMark == -1) d.SecondMark = p;
                break;
            }
        }
        if (progress && (p % Block == 0)) progress(p, total);
    }
    if (progress) progress(total, total);
    for (std::size_t k = 0; k < marked.size(); ++k) {
        ::DirCfg& d = marked[k];
        if (d.FirstMark == -1) d.FirstMark = total;
        if (d.SecondMark == -1) d.SecondMark = total;
        if (d.FirstMark == dirs[k].FirstMark && d.SecondMark == dirs[k].SecondMark) continue;
        std::int32_t recNo = static_cast<std::int32_t>(k);
        WriteDir(d, recNo);
    }
}

void RecoverGroupFiles() {
    const GroupNames n;
    bool leftOver = false;
    for (const std::string* f : {&n.Work, &n.Done, &n.NewNix, &n.NewDix, &n.OldDir}) leftOver = leftOver || FileExists(*f);
    if (!leftOver) return;  // the usual case: nothing to wait for
    const bool haveDir = FileExists(n.Dir);
    bool rebuild = false;
    if (haveDir) OpenDirFile(OpenMode::ReadWriteDenyAll);  // waits while a rewrite runs
    if (FileExists(n.Done)) {
        FinishCommitted(n);
    } else {
        RemoveWorkFiles(n);
        if (FileExists(n.OldDir)) {
            // Stopped after the old .DIR was renamed: what the new .DIR holds is a
            // partial copy, the set-aside file the whole.
            ReplaceFile(n.OldDir, n.Dir);
            rebuild = true;
        }
    }
    if (haveDir) CloseDirFile();
    if (rebuild) RewriteGroup([](std::vector<::DirEntry>&) {}, {});
}

}  // namespace node
