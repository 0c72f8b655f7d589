// Filling a text's insertion markers ("&&", "&1" .. "&4") with values.
#pragma once
#include <string>
#include <string_view>

namespace luma {

// Longest string the board's texts and records hold.
inline constexpr std::size_t kMaxStringLength = 255;

// Text with every occurrence of placeholder replaced by value.  After each
// replacement the search starts again from the beginning, so a replacement that
// forms a new occurrence with the text around it is replaced as well; when value
// itself contains placeholder, the search instead goes on after the inserted value
// (starting again would never end).  The text is kept to 255 characters after every
// replacement.  An empty placeholder occurs nowhere.
std::string InsertIdx(std::string_view text, std::string_view value, std::string_view placeholder);

}  // namespace luma
