// Message areas on a NodeBoard for tests of the node program's area handling: the
// area records with their (empty) files, messages written straight into an area's
// header and index files, and test bodies run in a child process bound to the
// library on the board.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "common/area_records.h"
#include "common/message_records.h"
#include "support/node_board.h"

namespace testsupport {

// Writes AREAS.CFG with these areas and empty .REG, .MHD, .MIX and .MTX files for each.
void WriteNodeAreas(const NodeBoard& board, const std::vector<AreaCfg>& areas);

// A header as stored: number msgNo, from and to local users (to -1 = all), status.
MsgHeader StoredHeader(std::int32_t msgNo, std::int32_t from, std::int32_t to, std::uint8_t status);
// Replaces the area's .MHD and .MIX with these headers (record numbers set in order).
void WriteMessages(const NodeBoard& board, const char* code, std::vector<MsgHeader> headers);

// The user's registration in an area, as stored in its .REG file (zero when missing).
UsrAreaReg StoredReg(const NodeBoard& board, const char* code, std::int32_t userRecNo);
void StoreReg(const NodeBoard& board, const char* code, std::int32_t userRecNo, const UsrAreaReg& reg);

// Runs body in a child process in which the library works on the board and the node
// is bound to it, with caller userRecNo at access level `level` and the message
// marks allocated; true when body ran without a test failure.
bool RunNode(const NodeBoard& board, std::int32_t userRecNo, std::uint8_t level, const std::function<void()>& body);

}  // namespace testsupport
