// Users' registrations in the areas (MAIN/AREA/AREA<code>.REG, record k for local
// user k).
#pragma once
#include <cstdint>

#include "area_records.h"

namespace luma {

// FIOREADUSRAREAREG: the user's registration in area, with the new-files date from
// the area that owns its directories.  A missing record leaves reg as it was.
void ReadRegistration(UsrAreaReg& reg, const AreaCfg& area, std::int32_t userRecNo);
// FIOWRITEUSRAREAREG: writes reg for the user and its new-files date into the
// registration of the area that owns the directories.
void WriteRegistration(const UsrAreaReg& reg, const AreaCfg& area, std::int32_t userRecNo);
// Gives a newly created local user a registration in every area: a member where the
// area makes new users join or does not let members resign.
void RegisterInEveryArea(std::int32_t userRecNo);

}  // namespace luma
