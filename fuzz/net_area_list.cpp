// The network area list comes from another board: every record it yields has its
// strings within their fields and a plain area code; the rest are counted, never
// taken.
#include <cstddef>
#include <cstdint>
#include <span>

#include "node/netmail/packet_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const node::AreaListRead list = node::ReadAreaList({data, size});
    if (list.Areas.size() + list.Refused < size / sizeof(AreaCfg)) __builtin_trap();
    for (const AreaCfg& a : list.Areas) {
        if (a.Name.len > 30 || a.AreaCode.len > 4 || a.FileCode.len > 4 || a.DoorCode.len > 4 || a.BullCode.len > 4)
            __builtin_trap();
        if (!node::PlainAreaCode(a.AreaCode.view())) __builtin_trap();
    }
    return 0;
}
