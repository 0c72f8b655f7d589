/*
 * Appends lines, each ending in CR LF, to this node's scratch pad text file. Lines collect in
 * g_pending and go to disk once at least 64 KiB have gathered, or when the pad is closed. The
 * first ScratchLine opens the file shared and creates it if needed, and a file that is empty gets
 * a header first. After CloseScratch the next ScratchLine opens the file again and appends to what
 * is there.
 */
#include "node/files/scratch_pad.h"

#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/global/run_time_error.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "platform/shared_file.h"

namespace node {
namespace {

plat::SharedFile g_scratch;
// True from the first ScratchLine until CloseScratch.
bool g_scratchOpen = false;
// Lines not yet written: a dump of many messages writes them in large pieces.
std::string g_pending;
constexpr std::size_t PendingLimit = 64 * 1024;

void Flush() {
    if (g_pending.empty()) return;
    const auto size = static_cast<std::int64_t>(g_pending.size());
    const bool written = g_scratch.Write(std::as_bytes(std::span(g_pending.data(), g_pending.size()))) == size;
    // The buffer is emptied even when the write came up short, before the error is raised.
    g_pending.clear();
    if (!written) RunTimeError(ErrDiskWrite, "cannot write the scratch pad " + ScratchFile());
}

void Put(std::string_view text) {
    g_pending += text;
    g_pending += "\r\n";
    if (g_pending.size() >= PendingLimit) Flush();
}

void OpenScratch() {
    g_scratchOpen = true;
    const std::string name = ScratchFile();
    if (g_scratch.Open(name, plat::FileAccess::ReadWrite, plat::FileShare::DenyNone,
                       plat::FileDisposition::OpenOrCreate) != plat::OpenStatus::Opened)
        RunTimeError(ErrAccessDenied, "cannot open the scratch pad " + name);
    const std::int64_t size = g_scratch.Size();
    // Positions at the end so new lines follow what earlier sessions left.
    g_scratch.Seek(size > 0 ? size : 0);
    // Only a new or empty file gets the header lines below.
    if (size > 0) return;
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    Put(std::string(VersionId) + " - " + FormatDate(y, m, d));
    Put("");
    Put("BBS.: " + MainCfg.BoardName.str());
    Put("Name: " + luma::NiceCase(CurrentUserRecord()->Name.view()) + "@" + AddressText(MainCfg.OwnAddress));
    Put("");
}

}  // namespace

std::string ScratchFile() { return MainCfg.ScratchPath.str() + NodeDigits(NodeNumber); }

std::string AddressText(const std::uint8_t packed[4]) {
    // The third part is little-endian over two bytes. For example, {2, 20, 44, 1} gives
    // "2.20.300", because 44 | (1 << 8) is 300.
    return IntToStr(packed[0]) + "." + IntToStr(packed[1]) + "." + IntToStr(packed[2] | (packed[3] << 8));
}

void ScratchLine(std::string_view text) {
    if (!g_scratchOpen) OpenScratch();
    Put(text);
}

void CloseScratch() {
    if (g_scratchOpen) {
        Flush();
        g_scratch.Close();
    }
    g_scratchOpen = false;
}

}  // namespace node
