#include "message_files.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "area_files.h"
#include "common/record_file.h"
#include "platform/clock.h"

namespace luma {
namespace {

// Areas whose files one process keeps open at most; the least recently used goes.
constexpr std::size_t kKeptAreas = 16;

std::mutex g_areasLock;
std::vector<std::unique_ptr<KeptArea>> g_areas;  // the most recently used last

KeptArea& Kept(const std::string& base) {
    for (auto it = g_areas.begin(); it != g_areas.end(); ++it) {
        if ((*it)->Base != base) continue;
        if (it + 1 != g_areas.end()) std::rotate(it, it + 1, g_areas.end());
        return *g_areas.back();
    }
    if (g_areas.size() >= kKeptAreas) g_areas.erase(g_areas.begin());
    auto area = std::make_unique<KeptArea>();
    area->Base = base;
    area->Mhd.Name(base + ".MHD");
    area->Mix.Name(base + ".MIX");
    area->Mtx.Name(base + ".MTX");
    g_areas.push_back(std::move(area));
    return *g_areas.back();
}

}  // namespace

bool CreatesMsgFiles(const AreaCfg& area) {
    return (area.AreaFlags & AREAFLAG_EXTERNAL) == 0 && !area.AreaCode.empty() &&
           area.AreaCode.view().find('/') == std::string_view::npos;
}

void KeptMsgFile::Name(std::string name) {
    file_.Close();
    name_ = std::move(name);
}

bool KeptMsgFile::Hold(plat::FileShare share, bool create) {
    // Another process holding the file is waited for as long as it takes (as the
    // library's opens always have), in the system's lock queue, so the file passes
    // from writer to writer as soon as each lets go; a missing file or another failure
    // is retried only briefly.
    const std::uint32_t start = plat::NowMs();
    for (;;) {
        const plat::OpenStatus status = file_.Lock(name_, share, create, true);
        if (status == plat::OpenStatus::Opened) return true;
        if (status != plat::OpenStatus::Busy && plat::ElapsedMs(start) > kMissingFileWaitMs) return false;
        plat::SleepMs(kRetryPauseMs);
    }
}

AreaFiles::AreaFiles(const AreaCfg& area)
    : lock_(g_areasLock), area_(&Kept(AreaFileName(area.AreaCode, ""))) {}

std::span<const std::byte> HeaderBytes(KeptMsgFile& mhd) {
    const std::span<const std::byte> all = mhd.Bytes();
    return all.first(all.size() / MSGHEADER_SIZE * MSGHEADER_SIZE);
}

std::span<const MsgIndex> IndexEntries(KeptMsgFile& mix) {
    // A mapping starts on a page, so the entries are aligned.
    const std::span<const std::byte> all = mix.Bytes();
    return {reinterpret_cast<const MsgIndex*>(all.data()), all.size() / sizeof(MsgIndex)};
}

}  // namespace luma
