// USRHAVEACCESS: whether a user holds one right in an area.  Upload and download
// rights are governed by the area that owns the directories (FileCode), the door
// right by the area that owns the doors (DoorCode), everything else by the area.
#define LUMA16_BUILD
#include "area_config.h"
#include "area_registration.h"
#include "luma16.h"

namespace {

// The rights a level holds in an area; a level outside 0..15 holds none.
std::uint8_t LevelRights(const AreaCfg& area, std::uint8_t level) {
    return level < AREA_ACCESS_LEVELS ? area.AccessRights[level] : 0;
}

bool HasBit(std::uint8_t rights, unsigned right) { return right < 8 && (rights & (1u << right)) != 0; }

// S grants every right, A every right but S.
bool AllRights(std::uint8_t rights, unsigned right) {
    return (rights & RIGHT_SYSOP) != 0 || ((rights & RIGHT_ALL) != 0 && right != 6);
}

}  // namespace

extern "C" LumaBool USRHAVEACCESS(unsigned char right, AreaCfg* area, UsrAreaReg* reg, LocalUsr* user) {
    if (area == nullptr || reg == nullptr || user == nullptr) return 0;
    const unsigned r = right;
    const PString<4>& governing = r == 2 || r == 3 ? area->FileCode : r == 4 ? area->DoorCode : area->AreaCode;
    const std::uint8_t personal = reg->Rights;

    if (governing.view() == area->AreaCode.view()) {
        const std::uint8_t level = LevelRights(*area, user->AccessLevel);
        return HasBit(level, r) || AllRights(level, r) || HasBit(personal, r) || AllRights(personal, r) ? 1 : 0;
    }

    AreaCfg owner;
    const std::string code(governing.view());
    if (!luma::FindArea(owner, 0, [&](const AreaCfg& a) { return a.AreaCode.view() == code; })) return 0;
    const std::uint8_t ownerLevel = LevelRights(owner, user->AccessLevel);
    // The registration passed in (for this area) can still grant everything.
    if (AllRights(ownerLevel, r) || AllRights(personal, r)) return 1;

    UsrAreaReg ownerReg{};
    luma::ReadRegistration(ownerReg, owner, user->RecNo);
    return HasBit(ownerLevel, r) || HasBit(ownerReg.Rights, r) ? 1 : 0;
}
