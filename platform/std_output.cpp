#include "platform/std_output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"

namespace plat {

void WriteStandardOutput(std::string_view bytes) {
    // Board text beyond ASCII goes out as UTF-8, the way journals and terminals read it.
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) text.push_back(c);
        else AppendUtf8(text, b);
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace plat
