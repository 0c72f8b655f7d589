// Areas for tests of the message base and the directory groups, on a LibraryBoard.
#pragma once
#include <cstddef>
#include <string>

#include "luma16.h"
#include "support/library_board.h"

namespace testsupport {

// An AreaCfg with the given codes (the file code defaults to the area code).
AreaCfg MakeArea(const char* code, const char* fileCode = nullptr);

// The area's message files (.MHD, .MIX, .MTX), empty, replacing any earlier ones.
AreaCfg FreshMessageArea(const LibraryBoard& board, const char* code);

// Replaces a board file ("MAIN/AREA/AREAMAIN.MIX") with the given bytes.
void WriteBoardFile(const LibraryBoard& board, const std::string& relative, const void* data, std::size_t size);

}  // namespace testsupport
