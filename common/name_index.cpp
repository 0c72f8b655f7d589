/*
 * Keeps a name index in step with a user register, where index record n holds the NameKey of the
 * NiceCase form of the name at the start of register record n. ExtendNameIndex appends keys from
 * the index's current length up to upTo. RepairNameIndex compares both files block by block,
 * rewrites only the keys that differ, and counts them.
 */
#include "common/name_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/name_key.h"
#include "common/text_case.h"
#include "common/user_records.h"

namespace luma {
namespace {

// The key a register record's index entry must hold.
UsrIndex KeyOfRecord(const std::byte* rec) {
    PString<USER_NAME_MAX> name;
    std::memcpy(&name, rec, sizeof name);
    return UsrIndex{NameKey(NiceCase(name.view()))};
}

}  // namespace

bool ExtendNameIndex(RecordFile& reg, std::uint16_t regRecSize, RecordFile& index, std::int32_t upTo) {
    std::vector<std::byte> rec(regRecSize);
    // Starting at the index's record count leaves existing keys untouched, and an upTo at or below
    // that count writes nothing; a failure returns false and keeps the keys already written.
    for (std::int32_t n = index.RecCount(); n < upTo; ++n) {
        reg.SeekRec(n);
        std::int32_t one = 1;
        if (!reg.ReadRecs(std::span(rec), one) || one != 1) return false;
        const UsrIndex key = KeyOfRecord(rec.data());
        index.SeekRec(n);
        if (!index.WriteRec(key)) return false;
    }
    return true;
}

bool RepairNameIndex(RecordFile& reg, std::uint16_t regRecSize, RecordFile& index, std::int32_t& fixed) {
    // Records and keys are compared a block at a time.
    constexpr std::int32_t Block = 256;
    fixed = 0;
    // Only records present in both files are compared, so register records past the index's end
    // are not touched here.
    const std::int32_t count = std::min(reg.RecCount(), index.RecCount());
    std::vector<std::byte> recs(static_cast<std::size_t>(Block) * regRecSize);
    std::vector<UsrIndex> keys(Block);
    for (std::int32_t base = 0; base < count; base += Block) {
        const std::int32_t want = std::min(Block, count - base);
        std::int32_t gotRecs = want, gotKeys = want;
        if (!reg.ReadRecsAt(base, std::span(recs), gotRecs) ||
            !index.ReadRecsAt(base, std::as_writable_bytes(std::span(keys)), gotKeys))
            return false;
        // When either read comes back short, only the records that both reads returned are
        // compared.
        for (std::int32_t i = 0; i < std::min(gotRecs, gotKeys); ++i) {
            const UsrIndex key = KeyOfRecord(recs.data() + static_cast<std::size_t>(i) * regRecSize);
            if (key.Key == keys[static_cast<std::size_t>(i)].Key) continue;
            index.SeekRec(base + i);
            if (!index.WriteRec(key)) return false;
            ++fixed;
        }
    }
    return true;
}

}  // namespace luma
