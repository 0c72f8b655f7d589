/*
 * Holds the node's single current-area state and moves it from area to area. Each selection,
 * whether by record, name pattern or code, first writes back the registration of the area being
 * left through SaveAreaReg. Enter then stores the new record and reloads the registration for the
 * current user. RegUser ties a loaded registration to the user it was read for, and SaveAreaReg
 * writes only while that still equals CurrentUserRecNo.
 */
#include "node/files/current_area.h"

#include <cstring>

#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_files.h"
#include "node/files/area_scan.h"

namespace node {

// RegUser starts at -1, so nothing is written back before a registration is loaded.
CurrentAreaState CurrentArea{{}, {}, 0, 0, 0, -1};

namespace {

// Loading and saving do nothing until an area with a non-empty code has been entered.
bool AreaLoaded() { return !CurrentArea.Area.AreaCode.empty(); }

// Makes area the current one and loads the caller's registration there.
bool Enter(const ::AreaCfg& area) {
    CurrentArea.Area = area;
    LoadAreaReg();
    return true;
}

// Whether the caller may read area, is a member there and has unread messages.
bool HasNews() {
    if (!HaveRight(0) || (CurrentArea.Reg.RegFlags & REGFLAG_MEMBER) == 0) return false;
    // The library gets a copy of the last-read number, so Reg keeps its loaded value whatever the
    // call does.
    LumaLong lastRead = CurrentArea.Reg.LastRead;
    LumaLong high = 0, fresh = 0, toMe = 0;
    Lib.FIOREADMSGSTATUS(&CurrentArea.Area, &lastRead, CurrentUserRecNo, &high, &fresh, &toMe);
    return fresh > 0;
}

}  // namespace

void ClearCurrentArea() {
    std::memset(&CurrentArea, 0, sizeof CurrentArea);
    // RecNo -1 marks that no area is current.
    CurrentArea.Area.RecNo = -1;
    CurrentArea.RegUser = -1;
}

void SaveAreaReg() {
    // The owner check keeps a registration read for one caller from being written under another's
    // record.
    if (!AreaLoaded() || CurrentUserRecNo < 0 || CurrentArea.RegUser != CurrentUserRecNo) return;
    WriteAreaReg(CurrentArea.Reg, CurrentUserRecNo);
}

void LoadAreaReg() {
    // Reset before the early return, so a load that cannot happen leaves an all-zero registration
    // that belongs to nobody.
    std::memset(&CurrentArea.Reg, 0, sizeof CurrentArea.Reg);
    CurrentArea.RegUser = -1;
    if (!AreaLoaded() || CurrentUserRecNo < 0) return;
    ReadAreaReg(CurrentArea.Reg, CurrentUserRecNo);
    CurrentArea.RegUser = CurrentUserRecNo;
}

bool SelectAreaNo(std::int32_t recNo) {
    // The registration is saved even when recNo then proves missing; the area and its RegUser stay
    // as they were.
    SaveAreaReg();
    ::AreaCfg area{};
    if (!ReadArea(area, recNo)) return false;
    return Enter(area);
}

bool FindAreaName(std::string_view pattern) {
    SaveAreaReg();
    LumaStr p{};
    ToLumaStr(pattern, p);
    ::AreaCfg area{};
    if (!Lib.FIOFINDAREANAME(&area, p, 0)) return false;
    return Enter(area);
}

bool FindAreaCode(std::string_view code) {
    SaveAreaReg();
    LumaStr c{};
    ToLumaStr(code, c);
    ::AreaCfg area{};
    if (!Lib.FIOFINDAREACODE(&area, c, 0)) return false;
    return Enter(area);
}

bool NextNewArea() {
    // Taken first, because each SelectAreaNo below changes Area.RecNo.
    const std::int32_t start = CurrentArea.Area.RecNo;
    SaveAreaReg();
    bool found = false;
    // Tries the current area and the records after it until one has news or a read fails. With
    // start 3 and areas 0..5, it tries 3, 4 and 5, fails at 6, and the next loop tries 0 to 3.
    for (std::int32_t i = start; !found && i >= 0 && SelectAreaNo(i); ++i) found = HasNews();
    if (!found && start >= 0) {
        for (std::int32_t i = 0; !found && i <= start; ++i)
            if (SelectAreaNo(i)) found = HasNews();
    }
    if (!found) {
        // With no hit, the area is the last one selected, and its registration is read again.
        LoadAreaReg();
        return false;
    }
    ScanArea(CurrentArea.High, CurrentArea.New, CurrentArea.ToMe, true);
    return true;
}

bool HaveRight(std::uint8_t n) {
    return Lib.USRHAVEACCESS(n, &CurrentArea.Area, &CurrentArea.Reg, CurrentUserRecord()) != 0;
}

void OpenCurrentArea() {
    LoadAreaReg();
    ScanArea(CurrentArea.High, CurrentArea.New, CurrentArea.ToMe, true);
}

void CloseCurrentArea() {
    SaveAreaReg();
    // Forgotten after writing, so a later save cannot write this registration for another caller.
    CurrentArea.RegUser = -1;
}

}  // namespace node
