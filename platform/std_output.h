// The process's standard output as a plain byte stream (for a node without a
// terminal, whose console shows nothing).
#pragma once
#include <string_view>

namespace plat {

// Writes all of the bytes unless standard output fails.
void WriteStandardOutput(std::string_view bytes);

}  // namespace plat
