// Reading the area list, shared by the area exports, the access check and the user
// register (which registers a new user in every area).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "area_records.h"

namespace luma {

// Area record recNo; false when there is none.
bool ReadArea(AreaCfg& area, std::int32_t recNo);
// The first area from record start on that satisfies match, with its RecNo set;
// false (area untouched) when none does.
bool FindArea(AreaCfg& area, std::int32_t start, const std::function<bool(const AreaCfg&)>& match);
// Every area in record order, each with its RecNo set.
std::vector<AreaCfg> AllAreas();

}  // namespace luma
