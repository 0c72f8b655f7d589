// FIOREADAREACFG, FIOWRITEAREACFG, FIOFINDAREACODE and FIOFINDAREANAME over
// MAIN/AREAS.CFG.
#define LUMA16_BUILD
#include "area_config.h"

#include "abi_strings.h"
#include "board_names.h"
#include "common/record_file.h"
#include "common/text_case.h"
#include "common/wildcard.h"
#include "library_state.h"
#include "luma16.h"
#include "record_blocks.h"

namespace luma {
namespace {

constexpr std::int32_t kAreaBlock = 64;  // areas read per transfer while scanning

// Every area routine opens the file through here, so all of them use the same record size and wait
// for a locked file without limit.
void AssignAreas(RecordFile& f, OpenMode mode) {
    f.Assign(BoardFile(names::kAreasCfg), mode, AREACFG_SIZE, kWaitForever);
}

}  // namespace

bool ReadArea(AreaCfg& area, std::int32_t recNo) {
    RecordFile f;
    AssignAreas(f, OpenMode::ReadDenyWrite);
    if (!f.OpenShared()) return false;
    // The range is checked only after the open, because the record count comes from the open file.
    if (recNo < 0 || recNo >= f.RecCount()) return false;
    AreaCfg rec;
    f.SeekRec(recNo);
    if (!f.ReadRec(rec)) return false;
    f.Close();
    // The record is read into a local first, so area stays untouched when the read fails.
    area = rec;
    area.RecNo = recNo;
    return true;
}

// One open and block reads instead of an open per record: the same areas in the same
// order, as they stand while the scan holds the file.
bool FindArea(AreaCfg& area, std::int32_t start, const std::function<bool(const AreaCfg&)>& match) {
    if (start < 0) return false;
    RecordFile f;
    AssignAreas(f, OpenMode::ReadDenyWrite);
    if (!f.OpenShared()) return false;
    f.SeekRec(start);
    AreaCfg block[kAreaBlock];
    // base is the record number of block[0]; for example, with start 10, a match at i 3 of the
    // first block gives RecNo 13, and the next block starts at base 74.
    for (std::int32_t base = start;;) {
        std::int32_t n = kAreaBlock;
        // n goes in as the number wanted and comes back as the number read; zero means the end of
        // the file, which ends the scan with no match.
        if (!ReadBlock(f, block, n) || n == 0) return false;
        for (std::int32_t i = 0; i < n; ++i) {
            if (match(block[i])) {
                area = block[i];
                area.RecNo = base + i;
                return true;
            }
        }
        base += n;
    }
}

std::vector<AreaCfg> AllAreas() {
    std::vector<AreaCfg> areas;
    RecordFile f;
    AssignAreas(f, OpenMode::ReadDenyWrite);
    if (!f.OpenShared()) return areas;
    const std::int32_t count = f.RecCount();
    // The list is sized to the count and then cut to what was actually read, so a failed read
    // gives an empty list.
    areas.resize(static_cast<std::size_t>(count));
    std::int32_t n = count;
    if (!ReadBlock(f, areas.data(), n)) n = 0;
    areas.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) areas[static_cast<std::size_t>(i)].RecNo = i;
    return areas;
}

}  // namespace luma

extern "C" {

LumaBool FIOREADAREACFG(AreaCfg* area, LumaLong recNo) {
    return area != nullptr && luma::ReadArea(*area, recNo) ? 1 : 0;
}

void FIOWRITEAREACFG(AreaCfg* area, LumaLong* recNo) {
    if (area == nullptr || recNo == nullptr) return;
    luma::RecordFile f;
    luma::AssignAreas(f, luma::OpenMode::WriteDenyAll);
    if (!f.OpenOrCreateShared()) return;
    // A negative or past-the-end number appends the record, and the caller's number is replaced
    // with the position written.
    if (*recNo < 0 || *recNo >= f.RecCount())
        f.SeekEnd();
    else
        f.SeekRec(*recNo);
    *recNo = f.RecPos();
    f.WriteRec(*area);  // RecNo is set after the write, as for every record
    f.Close();
    area->RecNo = *recNo;
}

LumaBool FIOFINDAREACODE(AreaCfg* area, const unsigned char* code, LumaLong start) {
    if (area == nullptr) return 0;
    const std::string wanted = luma::FromAbiString(code);
    // The code comparison is exact and case-sensitive.
    return luma::FindArea(*area, start, [&](const AreaCfg& a) { return a.AreaCode.view() == wanted; }) ? 1 : 0;
}

LumaBool FIOFINDAREANAME(AreaCfg* area, const unsigned char* name, LumaLong start) {
    if (area == nullptr) return 0;
    // Both the pattern and each area name are upcased, so the name search ignores case.
    const std::string pattern = luma::UpCase(luma::FromAbiString(name));
    return luma::FindArea(*area, start,
                          [&](const AreaCfg& a) { return luma::WildcardMatch(luma::UpCase(a.Name.view()), pattern); })
               ? 1
               : 0;
}

}  // extern "C"
