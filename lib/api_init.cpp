// APIVERSION and APIINITDLL: the library's version text and its per-process set-up.
#define LUMA16_BUILD
#include "luma16.h"
#include "library_state.h"

#include <cstring>

namespace luma {
namespace {
std::string g_systemPath;
bool g_initialised = false;
}  // namespace

const std::string& SystemPath() { return g_systemPath; }
bool Initialised() { return g_initialised; }

std::string BoardFile(const char* relative) {
    // Names are used as given: the old "\MAIN\..." names become "/MAIN/...".
    std::string name = g_systemPath;
    for (const char* p = relative; *p; ++p) name.push_back(*p == '\\' ? '/' : *p);
    return name;
}

}  // namespace luma

extern "C" {

void APIVERSION(unsigned char* result) {
    static const char kVersion[] = "LUMA16.DLL v1.0\xE1" "3 - LUMA/2 16-bit API [06.06.94]";
    const std::size_t n = sizeof(kVersion) - 1;
    static_assert(sizeof(kVersion) - 1 == 48);
    result[0] = static_cast<unsigned char>(n);
    std::memcpy(result + 1, kVersion, n);
}

void APIINITDLL(const unsigned char* systemPath) {
    if (luma::g_initialised) return;
    luma::g_systemPath.assign(reinterpret_cast<const char*>(systemPath + 1), systemPath[0]);
    luma::g_initialised = true;
}

}  // extern "C"
