#include "node/files/area_purge.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "common/message_index.h"
#include "common/record_blocks.h"
#include "common/record_file.h"
#include "node/support/file_routines.h"

namespace node {
namespace {

using luma::OpenMode;
using luma::RecordFile;

std::function<void(PurgeStep)> g_stepHook;

void Step(PurgeStep s) {
    if (g_stepHook) g_stepHook(s);
}

// The three files of a message base, held deny-all.
struct HeldBase {
    RecordFile Mtx, Mhd, Mix;
};

void CloseAll(HeldBase& b) {
    b.Mix.Close();
    b.Mhd.Close();
    b.Mtx.Close();
}

bool HoldExisting(HeldBase& b, const std::string& base) {
    b.Mtx.Assign(base + ".MTX", OpenMode::ReadWriteDenyAll, 1, luma::kWaitForever);
    b.Mhd.Assign(base + ".MHD", OpenMode::ReadWriteDenyAll, MSGHEADER_SIZE, luma::kWaitForever);
    b.Mix.Assign(base + ".MIX", OpenMode::ReadWriteDenyAll, sizeof(::MsgIndex), luma::kWaitForever);
    return b.Mtx.OpenOrCreateShared() && b.Mhd.OpenOrCreateShared() && b.Mix.OpenOrCreateShared();
}

bool CreateWork(HeldBase& w, const std::string& base) {
    w.Mtx.Assign(base + ".$MT", OpenMode::ReadWriteDenyAll, 1, luma::kWaitForever);
    w.Mhd.Assign(base + ".$MH", OpenMode::ReadWriteDenyAll, MSGHEADER_SIZE, luma::kWaitForever);
    w.Mix.Assign(base + ".$MX", OpenMode::ReadWriteDenyAll, sizeof(::MsgIndex), luma::kWaitForever);
    return w.Mtx.CreateShared() && w.Mhd.CreateShared() && w.Mix.CreateShared();
}

void RemoveWork(const std::string& base) {
    for (const char* ext : {".$MT", ".$MH", ".$MX", ".$MC"}) DeleteFile(base + ext);
}

// Step 3: the committed work files over the area's files, the headers last.
bool PlaceCommitted(const std::string& base) {
    if (FileExists(base + ".$MT") && !ReplaceFile(base + ".$MT", base + ".MTX")) return false;
    Step(PurgeStep::TextsPlaced);
    if (FileExists(base + ".$MX") && !ReplaceFile(base + ".$MX", base + ".MIX")) return false;
    Step(PurgeStep::IndexPlaced);
    return ReplaceFile(base + ".$MC", base + ".MHD");
}

// Copies one kept message: its text to the end of the new texts, its header and index
// entry to the next record.  False on a write error.
bool CopyMessage(HeldBase& old, HeldBase& work, ::MsgHeader hdr, std::vector<std::byte>& text) {
    const std::int32_t len = hdr.TextLen;  // copied first: the header is packed
    const std::int32_t want = std::clamp<std::int32_t>(len, 0, MSG_TEXT_MAX);
    text.resize(static_cast<std::size_t>(want));
    std::int32_t got = want;
    if (!old.Mtx.ReadRecsAt(hdr.TextPos, text, got)) got = 0;
    work.Mtx.SeekEnd();
    hdr.TextPos = work.Mtx.RecPos();
    std::int32_t written = got;
    if (got > 0 && (!work.Mtx.WriteRecs(std::span(text).first(static_cast<std::size_t>(got)), written) ||
                    written != got))
        return false;
    hdr.TextLen = got;
    const std::int32_t rec = work.Mhd.RecCount();
    hdr.RecNo = rec;
    work.Mhd.SeekRec(rec);
    if (!work.Mhd.WriteRec(hdr)) return false;
    const ::MsgIndex no = hdr.MsgNo;
    work.Mix.SeekRec(rec);
    return work.Mix.WriteRec(no);
}

bool Dropped(const ::MsgHeader& hdr, const PurgeRules& rules, std::int32_t lastNo) {
    if (!(hdr.MsgStatus & MSGSTAT_ALIVE)) return true;
    if (hdr.MsgNo < rules.BelowNumber || hdr.MsgNo > lastNo) return true;
    if (hdr.TextLen == 0 || hdr.TextPos < 0) return true;
    return rules.AlsoDrop && rules.AlsoDrop(hdr);
}

}  // namespace

void SetPurgeStepHook(std::function<void(PurgeStep)> hook) { g_stepHook = std::move(hook); }

bool PurgeArea(const std::string& base, const PurgeRules& rules) {
    HeldBase old;
    if (!HoldExisting(old, base)) return false;
    // A rewrite that another node left half-done is finished (or undone) first.
    if (FileExists(base + ".$MC")) {
        if (!PlaceCommitted(base)) return false;
        CloseAll(old);
        if (!HoldExisting(old, base)) return false;
    }
    RemoveWork(base);
    Step(PurgeStep::Held);

    const std::int32_t count = old.Mhd.RecCount();
    ::MsgHeader last{};
    const std::int32_t lastNo = count > 0 && luma::ReadHeaderAt(old.Mhd, count - 1, last) ? last.MsgNo : 0;
    HeldBase work;
    if (!CreateWork(work, base)) {
        RemoveWork(base);
        return false;
    }
    std::vector<std::byte> text;
    bool begun = false;
    for (std::int32_t rec = 0; rec < count; ++rec) {
        ::MsgHeader hdr{};
        if (!luma::ReadHeaderAt(old.Mhd, rec, hdr)) break;
        const bool keep = !Dropped(hdr, rules, lastNo);
        // The area's last message is never taken away whole: the next message written
        // would get its number again, which callers' read marks, replies and the network
        // links' export marks already point past.  Its header stays, killed, without
        // subject or text.
        const bool keepNumber = !keep && rec == count - 1 && lastNo > 0 && hdr.MsgNo == lastNo;
        if (keepNumber) {
            hdr.MsgStatus = static_cast<std::uint8_t>(hdr.MsgStatus & ~MSGSTAT_ALIVE);
            hdr.Subject.assign("");
            hdr.TextLen = 0;
            hdr.Lines = 0;
        }
        if ((keep || keepNumber) && !CopyMessage(old, work, hdr, text)) {
            CloseAll(work);
            RemoveWork(base);
            return false;
        }
        if (rules.Report) rules.Report(hdr, keep);
        if (!begun) Step(PurgeStep::WorkFilesBegun);
        begun = true;
    }
    Step(PurgeStep::WorkFilesDone);
    if (!RenameFile(base + ".$MH", base + ".$MC")) {
        CloseAll(work);
        RemoveWork(base);
        return false;
    }
    Step(PurgeStep::Committed);
    const bool placed = PlaceCommitted(base);
    Step(PurgeStep::Finished);
    // The new files are let go last, so that whoever waited opens them whole.
    CloseAll(old);
    CloseAll(work);
    return placed;
}

void RecoverPurgedArea(const std::string& base) {
    const bool committed = FileExists(base + ".$MC");
    if (!committed && !FileExists(base + ".$MT") && !FileExists(base + ".$MH") && !FileExists(base + ".$MX")) return;
    HeldBase held;
    if (!HoldExisting(held, base)) return;
    if (FileExists(base + ".$MC")) PlaceCommitted(base);
    else RemoveWork(base);
}

}  // namespace node
