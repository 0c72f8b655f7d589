// The external transfer protocols of MAIN/PROTOCOL.CFG, record n being protocol n.
#pragma once
#include <cstdint>
#include <string>

#include "common/protocol_records.h"

namespace node {

std::string ProtocolFile();

// Reads record p.RecNo into p; false (p unchanged) when there is none.
bool ReadProtocol(ProtocolCfg& p);
// Writes p at its RecNo, or appends it when RecNo is past the end (RecNo then
// becomes its record number).
void WriteProtocol(ProtocolCfg& p);
// Removes record recNo; the later protocols move down one place.
void DeleteProtocol(std::uint16_t recNo);

// Removes area record recNo from MAIN/AREAS.CFG; the later areas move down unchanged.
void DeleteAreaRec(std::uint16_t recNo);

}  // namespace node
