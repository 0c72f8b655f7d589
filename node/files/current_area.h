// The message area the caller stands in: its record, the caller's registration in
// it and the unread counts, one copy per node process.  Every change of area first
// writes the caller's registration in the area being left, so the last-read number,
// membership and new-files date are never lost.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/area_records.h"

namespace node {

struct CurrentAreaState {
    ::AreaCfg Area;      // the current area; Area.RecNo is its record number
    ::UsrAreaReg Reg;    // the caller's registration in it
    std::int32_t High;   // highest message number, from ScanArea
    std::int32_t New;    // unread messages the caller may see, from ScanArea
    std::int32_t ToMe;   // unread messages addressed to the caller, from ScanArea
    // The local user Reg was loaded for; -1 when it belongs to nobody (between calls,
    // after the area was closed).  Reg is written back only for this user.
    std::int32_t RegUser;
};

extern CurrentAreaState CurrentArea;

// Empties the current area (no area, no registration, counts 0).
void ClearCurrentArea();

// Writes the caller's registration in the current area (when it was loaded for the
// current caller).
void SaveAreaReg();
// Reads the caller's registration in the current area; a user without a record
// there gets an all-zero registration.
void LoadAreaReg();

// Make area record recNo current.  False, with the area unchanged, when there is no
// such record.
bool SelectAreaNo(std::int32_t recNo);
// The first area whose upper-cased name matches pattern ("*" and "?" wildcards).
bool FindAreaName(std::string_view pattern);
// The area with exactly this code ("0MAI").
bool FindAreaCode(std::string_view code);
// Moves on to the next area, from the current one on and round to the start, where
// the caller may read, is a member and has unread messages; on success the counts
// and message marks belong to it.  False when there is none.
bool NextNewArea();

// Whether the caller holds right n (0 R, 1 W, 2 U, 3 D, 4 O, 5 A, 6 S) in the
// current area.
bool HaveRight(std::uint8_t n);

// Opening the current area at login: the caller's registration, the unread counts
// and the message marks.
void OpenCurrentArea();
// Closing it at logoff: the registration is written back and forgotten.
void CloseCurrentArea();

}  // namespace node
