// Character case in the console code page: ASCII letters and the three Danish and
// Norwegian pairs of code page 865 (0x86/0x8F, 0x91/0x92, 0x9B/0x9D).
#pragma once
#include <string>
#include <string_view>

namespace luma {

unsigned char UpCaseChar(unsigned char c);
unsigned char LowCaseChar(unsigned char c);

std::string UpCase(std::string_view s);
// Nice case, the form user names are stored in: first character upper, then upper
// after a space, "-", "." or "_", lower everywhere else.
std::string NiceCase(std::string_view s);

}  // namespace luma
