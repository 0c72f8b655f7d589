// What the library keeps per process: the board root that prefixes every file name.
#pragma once
#include <string>

namespace luma {

// The system path given to the first APIINITDLL call ("" before it).
const std::string& SystemPath();
bool Initialised();

// File names the library builds: SystemPath + one of the fixed relative names.
std::string BoardFile(const char* relative);

}  // namespace luma
