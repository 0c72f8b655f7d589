// Names of the per-area files: SystemPath + "\MAIN\AREA\AREA" + code + extension
// (".REG", ".MHD", ".MIX", ".MTX") and of a directory group, "\MAIN\DIRS" + code + ".CFG".
#pragma once
#include <string>

#include "area_records.h"

namespace luma {

std::string AreaFileName(const PString<4>& code, const char* extension);
std::string DirGroupFileName(const PString<4>& fileCode);

}  // namespace luma
