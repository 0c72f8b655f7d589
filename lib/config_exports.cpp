// FIOREADMAINCFG .. FIOGETNODECNT: the main configuration (MAIN/LUMA.CFG, one record)
// and the node configuration (MAIN/NODES.CFG, record n for node n).
#define LUMA16_BUILD
#include "luma16.h"
#include "board_names.h"
#include "common/record_file.h"
#include "library_state.h"

namespace {

using luma::OpenMode;
using luma::RecordFile;

void OpenFor(RecordFile& f, const char* name, OpenMode mode, std::uint16_t recSize) {
    f.Assign(luma::BoardFile(name), mode, recSize, luma::kWaitForever);
}

}  // namespace

extern "C" {

LumaBool FIOREADMAINCFG(MainCfg* cfg) {
    RecordFile f;
    OpenFor(f, luma::names::kMainCfg, OpenMode::ReadDenyWrite, MAINCFG_SIZE);
    if (cfg == nullptr || !f.OpenShared()) return 0;
    if (f.RecCount() == 0) return 0;
    MainCfg rec;
    const bool ok = f.ReadRec(rec);
    f.Close();
    if (!ok) return 0;
    *cfg = rec;
    // Out-of-range values are corrected in memory; the file keeps them.
    if (cfg->ResponseTime < 10) cfg->ResponseTime = 10;
    if (cfg->ResponseTime > 250) cfg->ResponseTime = 250;
    if (cfg->NewUserTime < 10) cfg->NewUserTime = 10;
    if (cfg->NewUserLevel > 15) cfg->NewUserLevel = 15;
    return 1;
}

void FIOWRITEMAINCFG(MainCfg* cfg) {
    if (cfg == nullptr) return;
    RecordFile f;
    OpenFor(f, luma::names::kMainCfg, OpenMode::WriteDenyAll, MAINCFG_SIZE);
    if (!f.OpenOrCreateShared()) return;
    f.WriteRec(*cfg);  // record 0; a longer file keeps its tail
    f.Close();
}

LumaBool FIOREADNODECFG(NodeCfg* node, LumaLong recNo) {
    RecordFile f;
    OpenFor(f, luma::names::kNodesCfg, OpenMode::ReadDenyWrite, NODECFG_SIZE);
    if (node == nullptr || !f.OpenShared()) return 0;
    if (recNo < 0 || recNo >= f.RecCount()) return 0;
    NodeCfg rec;
    f.SeekRec(recNo);
    const bool ok = f.ReadRec(rec);
    f.Close();
    if (!ok) return 0;
    *node = rec;
    node->RecNo = recNo;
    return 1;
}

void FIOWRITENODECFG(NodeCfg* node, LumaLong* recNo) {
    if (node == nullptr || recNo == nullptr) return;
    RecordFile f;
    OpenFor(f, luma::names::kNodesCfg, OpenMode::WriteDenyAll, NODECFG_SIZE);
    if (!f.OpenOrCreateShared()) return;
    if (*recNo < 0 || *recNo >= f.RecCount())
        f.SeekEnd();
    else
        f.SeekRec(*recNo);
    *recNo = f.RecPos();
    // The record goes out as the caller holds it; its RecNo field is set afterwards.
    f.WriteRec(*node);
    f.Close();
    node->RecNo = *recNo;
}

void FIODELNODECFG(void) {
    RecordFile f;
    OpenFor(f, luma::names::kNodesCfg, OpenMode::WriteDenyAll, NODECFG_SIZE);
    if (!f.OpenShared()) return;
    const LumaLong count = f.RecCount();
    if (count > 0) {
        f.SeekRec(count - 1);
        f.Truncate();
    }
    f.Close();
}

LumaLong FIOGETNODECNT(void) {
    RecordFile f;
    OpenFor(f, luma::names::kNodesCfg, OpenMode::ReadDenyNone, NODECFG_SIZE);
    if (!f.OpenShared()) return 0;
    return f.RecCount();
}

}  // extern "C"
