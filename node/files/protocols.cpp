/*
 * Reads, writes and removes the fixed-size protocol records of PROTOCOL.CFG in the main directory,
 * opening a DirectRecordFile for each call. It also removes records of AREAS.CFG the same way.
 */
#include "node/files/protocols.h"

#include "common/area_records.h"
#include "node/control/node_state.h"
#include "node/files/direct_record_file.h"

namespace node {

std::string ProtocolFile() { return SystemPaths.MainDir.str() + "/PROTOCOL.CFG"; }

bool ReadProtocol(ProtocolCfg& p) {
    DirectRecordFile f(ProtocolFile(), PROTOCOLCFG_SIZE);
    ProtocolCfg rec{};
    // The record is read into a temporary, so p changes only when the read succeeds.
    if (!f.Read(p.RecNo, rec)) return false;
    p = rec;
    return true;
}

void WriteProtocol(ProtocolCfg& p) {
    DirectRecordFile f(ProtocolFile(), PROTOCOLCFG_SIZE);
    const std::int32_t count = f.Count();
    // A RecNo past the end is clamped to the count, so the write appends and leaves no gap. For
    // example, a count of 5 and a RecNo of 9 writes record 5.
    if (p.RecNo >= count) p.RecNo = static_cast<std::uint16_t>(count);
    f.Write(p.RecNo, p);
}

void DeleteProtocol(std::uint16_t recNo) {
    DirectRecordFile f(ProtocolFile(), PROTOCOLCFG_SIZE);
    f.Remove(recNo);
}

void DeleteAreaRec(std::uint16_t recNo) {
    DirectRecordFile f(SystemPaths.MainDir.str() + "/AREAS.CFG", AREACFG_SIZE);
    f.Remove(recNo);
}

}  // namespace node
