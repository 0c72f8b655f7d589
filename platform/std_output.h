// The process's standard output as a plain text stream (for a node without a
// terminal, whose console shows nothing).
#pragma once
#include <string_view>

namespace plat {

// Writes board text (code page bytes, shown as UTF-8) unless standard output fails.
void WriteStandardOutput(std::string_view bytes);

}  // namespace plat
