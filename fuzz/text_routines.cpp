// Text that comes from outside (message texts, received packets, file lists, what a
// caller typed) goes through the support routines: they must end, stay within their
// maximum lengths, and the literal notation must read back what it wrote.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "node/support/number_routines.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t max = size > 0 ? data[0] : 255;
    if (node::StripAnsi(text, max).size() > max) __builtin_trap();
    if (node::ToAscii(text, max).size() > max) __builtin_trap();
    if (node::ParseLiteral(node::MakeLiteral(text)) != text) __builtin_trap();
    node::ParseLiteral(text);
    std::string line(text.substr(0, 255));
    for (int i = 0; i < 300 && !line.empty(); ++i) {
        const std::size_t before = line.size();
        const std::string word = node::NextParam(line, max);
        if (word.size() > max || line.size() >= before) __builtin_trap();
    }
    const std::size_t half = size / 2;
    node::WildMatch(text.substr(0, half), text.substr(half));
    node::NameMatch(text.substr(half), text.substr(0, half), size ? static_cast<char>(data[0]) : 'W');
    node::StrToInt(text);
    node::HexToLong(text);
    return 0;
}
