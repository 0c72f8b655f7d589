// Reading a whole area's message base for the network runs: every header in file
// order, in blocks, and texts read straight from the open text file.  Nothing is held
// against other nodes between reads.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/message_records.h"
#include "node/files/board_file.h"

namespace node {

// The area's file with this extension (".MHD", ".MTX", ".NET").
std::string AreaMessageFile(const ::AreaCfg& area, const char* ext);

// Calls fn for every header of the area from record 0; fn returns false to stop.
void ForEachHeader(const ::AreaCfg& area, const std::function<bool(const ::MsgHeader&)>& fn);

// The area's texts, opened once for many reads.
class AreaTexts {
public:
    explicit AreaTexts(const ::AreaCfg& area);
    ~AreaTexts();
    AreaTexts(const AreaTexts&) = delete;
    AreaTexts& operator=(const AreaTexts&) = delete;
    // The text of hdr (at most its TextLen, what the file holds).
    std::vector<std::uint8_t> Read(const ::MsgHeader& hdr);

private:
    BoardFile file_;
};

// Every area record of AREAS.CFG in order.
std::vector<::AreaCfg> AllAreas();
inline bool IsNetworkArea(const ::AreaCfg& a) { return (a.AreaFlags & AREAFLAG_TARNNET) != 0; }

}  // namespace node
