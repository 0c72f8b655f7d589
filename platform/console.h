// The node's local console: the process's terminal when there is one, headless
// otherwise.  Bytes written here are board text in the console code page.
#pragma once
#include <string_view>

namespace plat {

// Writes board text to the local console.
void ConsoleWrite(std::string_view bytes);

}  // namespace plat
