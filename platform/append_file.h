// Appending text to a file that several processes append to at once (the logs):
// every call is one write at the end of the file, so lines of different processes
// interleave whole.
#pragma once
#include <string>
#include <string_view>

namespace plat {

enum class AppendStatus { Written, Missing, Failed };

// Opens the existing file, appends bytes in one write and closes it.  Never creates
// the file.  error receives the error number of a failure.
AppendStatus AppendToFile(const std::string& name, std::string_view bytes, int& error);

}  // namespace plat
