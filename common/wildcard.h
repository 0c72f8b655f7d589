// Name and mask matching with "?" for one character and "*" for a run of characters,
// as the area and directory finds and the node's file masks use it.
#pragma once
#include <string_view>

namespace luma {

// True when pattern matches text.  The comparison is exact (case-sensitive); an empty
// text or pattern never matches; characters of the pattern beyond the end of the text
// are dropped, so "MAINX" matches "MAIN".
bool WildcardMatch(std::string_view text, std::string_view pattern);

}  // namespace luma
