// FIOREADUSRAREAREG and FIOWRITEUSRAREAREG.
#define LUMA16_BUILD
#include "area_registration.h"

#include <cstring>

#include "area_config.h"
#include "area_files.h"
#include "common/record_file.h"
#include "platform/shared_file.h"
#include "luma16.h"

namespace luma {
namespace {

constexpr std::size_t kDateOffset = offsetof(UsrAreaReg, FilesDate);
constexpr std::size_t kDateSize = sizeof(LumaDateTime);

void AssignReg(RecordFile& f, const PString<4>& code, OpenMode mode) {
    f.Assign(AreaFileName(code, ".REG"), mode, USRAREAREG_SIZE, kWaitForever);
}

// The user's record in the open file, or false when the file has none.
bool ReadUserRecord(RecordFile& f, std::int32_t userRecNo, UsrAreaReg& reg) {
    if (userRecNo >= f.RecCount()) return false;
    UsrAreaReg rec;
    f.SeekRec(userRecNo);
    std::int32_t n = 1;
    if (!f.ReadRecs(std::as_writable_bytes(std::span(&rec, 1)), n) || n != 1) return false;
    reg = rec;
    return true;
}

bool HasRegFile(const PString<4>& code) { return plat::FileExists(AreaFileName(code, ".REG")); }

// Reads the user's record from the area's registration file.  An area without one (an
// external area has none) reads as no record at once, without the wait for a missing file.
void ReadFromRegFile(const PString<4>& code, std::int32_t userRecNo, UsrAreaReg& reg) {
    if (!HasRegFile(code)) return;
    RecordFile f;
    AssignReg(f, code, OpenMode::ReadDenyWrite);
    if (f.OpenShared()) ReadUserRecord(f, userRecNo, reg);
}

}  // namespace

void ReadRegistration(UsrAreaReg& reg, const AreaCfg& area, std::int32_t userRecNo) {
    if (userRecNo < 0) return;  // no user has a negative number
    ReadFromRegFile(area.AreaCode, userRecNo, reg);
    if (area.FileCode.view() != area.AreaCode.view()) {
        // The owner's registration holds the date; without one the date is zero.
        UsrAreaReg owner{};
        ReadFromRegFile(area.FileCode, userRecNo, owner);
        std::memcpy(reinterpret_cast<unsigned char*>(&reg) + kDateOffset,
                    reinterpret_cast<const unsigned char*>(&owner) + kDateOffset, kDateSize);
    }
}

void WriteRegistration(const UsrAreaReg& reg, const AreaCfg& area, std::int32_t userRecNo) {
    if (userRecNo < 0) return;
    // The files must exist: an area without them (an external area) takes no registration.
    if (HasRegFile(area.AreaCode)) {
        RecordFile f;
        AssignReg(f, area.AreaCode, OpenMode::WriteDenyAll);
        if (f.OpenShared()) {
            f.SeekRec(userRecNo);  // past the end extends the file
            f.WriteRec(reg);
        }
    }
    if (area.FileCode.view() != area.AreaCode.view() && HasRegFile(area.FileCode)) {
        // Read-modify-write of the owner's date under one deny-all open.
        RecordFile f;
        AssignReg(f, area.FileCode, OpenMode::ReadWriteDenyAll);
        if (!f.OpenShared()) return;
        UsrAreaReg owner{};
        ReadUserRecord(f, userRecNo, owner);
        std::memcpy(reinterpret_cast<unsigned char*>(&owner) + kDateOffset,
                    reinterpret_cast<const unsigned char*>(&reg) + kDateOffset, kDateSize);
        f.SeekRec(userRecNo);
        f.WriteRec(owner);
    }
}

void RegisterInEveryArea(std::int32_t userRecNo) {
    for (const AreaCfg& area : AllAreas()) {
        UsrAreaReg reg{};
        const bool member = (area.AreaFlags & AREAFLAG_AUTO_JOIN) != 0 || (area.AreaFlags & AREAFLAG_MAY_RESIGN) == 0;
        reg.RegFlags = member ? REGFLAG_MEMBER : 0;
        WriteRegistration(reg, area, userRecNo);
    }
}

}  // namespace luma

extern "C" {

void FIOREADUSRAREAREG(UsrAreaReg* reg, AreaCfg* area, LumaLong userRecNo) {
    if (reg != nullptr && area != nullptr) luma::ReadRegistration(*reg, *area, userRecNo);
}

void FIOWRITEUSRAREAREG(UsrAreaReg* reg, AreaCfg* area, LumaLong* userRecNo) {
    if (reg != nullptr && area != nullptr && userRecNo != nullptr) luma::WriteRegistration(*reg, *area, *userRecNo);
}

}  // extern "C"
