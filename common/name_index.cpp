#include "common/name_index.h"

#include <cstring>
#include <vector>

#include "common/name_key.h"
#include "common/text_case.h"
#include "common/user_records.h"

namespace luma {

bool ExtendNameIndex(RecordFile& reg, std::uint16_t regRecSize, RecordFile& index, std::int32_t upTo) {
    std::vector<std::byte> rec(regRecSize);
    for (std::int32_t n = index.RecCount(); n < upTo; ++n) {
        reg.SeekRec(n);
        std::int32_t one = 1;
        if (!reg.ReadRecs(std::span(rec), one) || one != 1) return false;
        PString<USER_NAME_MAX> name;
        std::memcpy(&name, rec.data(), sizeof name);
        const UsrIndex key{NameKey(NiceCase(name.view()))};
        index.SeekRec(n);
        if (!index.WriteRec(key)) return false;
    }
    return true;
}

}  // namespace luma
