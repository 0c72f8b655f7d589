// The notes an SSH caller's bridge gives the modem: any bytes are taken or refused
// without reading outside them, and a note taken is written back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/ssh_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::modem::SshNote note;
    if (!plat::modem::DecodeSshNote({data, size}, note)) return 0;
    const std::string again = plat::modem::EncodeSshNote(note);
    if (again != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
    return 0;
}
