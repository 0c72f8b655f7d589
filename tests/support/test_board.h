// A scratch board for tests of the library: one board root per test process (the
// library keeps the first path it is given), with helpers to make areas.
#pragma once
#include <string>

#include "luma16.h"

namespace testboard {

// The board root, created under the temporary directory and passed to APIINITDLL on
// first use; MAIN and MAIN/AREA exist in it.
const std::string& Root();

// Root() + "/" + relative.
std::string Path(const std::string& relative);

// An AreaCfg with the given codes (file code defaults to the area code).
AreaCfg Area(const char* code, const char* fileCode = nullptr);

// The area's empty message files (.MHD, .MIX, .MTX), replacing any earlier ones.
AreaCfg FreshMessageArea(const char* code);

// Writes bytes to a board file, replacing it.
void WriteFile(const std::string& relative, const void* data, std::size_t size);

}  // namespace testboard
