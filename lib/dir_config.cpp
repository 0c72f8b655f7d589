// The directory definitions of an area group (MAIN/DIRS<FileCode>.CFG): read, write
// and find by name or number.  The group is always the one of the area's FileCode.
#define LUMA16_BUILD
#include "luma16.h"
#include "abi_strings.h"
#include "area_files.h"
#include "record_blocks.h"
#include "common/wildcard.h"

#include <cstdint>

namespace luma {
namespace {

bool OpenGroup(RecordFile& f, const AreaCfg& area, OpenMode mode) {
    f.Assign(DirGroupFileName(area.FileCode), mode, DIRCFG_SIZE, kWaitForever);
    return f.OpenShared();
}

// Reads the directories from record start on and returns the first that pred accepts.
template <typename Pred>
bool FindDir(DirCfg& out, const AreaCfg& area, std::int32_t start, Pred pred) {
    if (start < 0) start = 0;
    RecordFile f;
    if (!OpenGroup(f, area, OpenMode::ReadDenyWrite)) return false;
    const std::int32_t count = f.RecCount();
    f.SeekRec(start);
    DirCfg block[64];
    for (std::int32_t rec = start; rec < count;) {
        std::int32_t got = 64;
        if (!ReadBlock(f, block, got) || got <= 0) break;
        for (std::int32_t i = 0; i < got; ++i)
            if (pred(block[i])) {
                f.Close();
                out = block[i];
                out.RecNo = rec + i;
                return true;
            }
        rec += got;
    }
    f.Close();
    return false;
}

}  // namespace
}  // namespace luma

extern "C" {

LumaBool FIOREADDIRCFG(DirCfg* dir, AreaCfg* area, LumaLong recNo) {
    luma::RecordFile f;
    if (!luma::OpenGroup(f, *area, luma::OpenMode::ReadDenyWrite)) return 0;
    bool ok = false;
    if (recNo >= 0 && recNo < f.RecCount()) {
        DirCfg d;
        f.SeekRec(recNo);
        std::int32_t got = 1;
        if (ReadBlock(f, &d, got) && got == 1) {
            d.RecNo = recNo;
            *dir = d;
            ok = true;
        }
    }
    f.Close();
    return ok ? 1 : 0;
}

void FIOWRITEDIRCFG(DirCfg* dir, AreaCfg* area, LumaLong* recNo) {
    luma::RecordFile f;
    f.Assign(luma::DirGroupFileName(area->FileCode), luma::OpenMode::WriteDenyAll, DIRCFG_SIZE, luma::kWaitForever);
    if (!f.OpenOrCreateShared()) return;
    const std::int32_t count = f.RecCount();
    if (*recNo < 0 || *recNo >= count) f.SeekEnd();
    else f.SeekRec(*recNo);
    *recNo = f.RecPos();
    std::int32_t n = 1;
    WriteBlock(f, dir, n);
    f.Close();
    dir->RecNo = *recNo;
}

LumaBool FIOFINDDIRNAME(DirCfg* dir, const unsigned char* name, AreaCfg* area, LumaLong start) {
    const std::string pattern = luma::FromAbiString(name);
    return luma::FindDir(*dir, *area, start,
                         [&](const DirCfg& d) { return luma::WildcardMatch(d.DirName.view(), pattern); })
               ? 1
               : 0;
}

LumaBool FIOFINDDIRNO(DirCfg* dir, LumaLong dirNo, AreaCfg* area, LumaLong start) {
    // DirNo is 16 bits on disk: numbers outside 0..65535 never match.
    return luma::FindDir(*dir, *area, start, [&](const DirCfg& d) { return LumaLong{d.DirNo} == dirNo; }) ? 1 : 0;
}

}  // extern "C"
