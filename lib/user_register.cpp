// The local and network user registers with their name indexes: FIOREADLOCALUSR,
// FIOWRITELOCALUSR, FIOGETLOCALUSRCNT, FIOFINDLOCALUSR, FIOREADNETUSR, FIOFINDNETUSR.
#define LUMA16_BUILD
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "abi_strings.h"
#include "area_registration.h"
#include "board_names.h"
#include "common/name_index.h"
#include "common/name_key.h"
#include "common/record_file.h"
#include "common/text_case.h"
#include "library_log.h"
#include "library_state.h"
#include "luma16.h"
#include "record_blocks.h"

namespace luma {
namespace {

// Keys read per transfer while scanning an index (a 65520-byte block).
constexpr std::int32_t kKeyBlock = 32760;

template <class Rec>
bool ReadRegisterRecord(const char* registerName, Rec& rec, std::int32_t recNo) {
    RecordFile f;
    f.Assign(BoardFile(registerName), OpenMode::ReadDenyWrite, sizeof(Rec), kWaitForever);
    if (!f.OpenShared()) return false;
    if (recNo < 0 || recNo >= f.RecCount()) return false;
    Rec buf;
    f.SeekRec(recNo);
    std::int32_t n = 1;
    if (!ReadBlock(f, &buf, n) || n != 1) return false;
    f.Close();
    rec = buf;
    rec.RecNo = recNo;
    return true;
}

// Scans the index for key and confirms each candidate against its register record.
// The index stays open (for reading) while candidates are read from the register; a
// candidate whose register record cannot be read is no match.  On success rec holds
// the record and recNo its number.
template <class Rec>
bool FindByName(const char* indexName, const char* registerName, std::uint16_t key,
                const std::function<bool(const Rec&)>& matches, Rec& rec, std::int32_t& recNo) {
    RecordFile index;
    index.Assign(BoardFile(indexName), OpenMode::ReadDenyWrite, sizeof(UsrIndex), kWaitForever);
    if (!index.OpenShared()) return false;

    RecordFile reg;
    std::int32_t regCount = -1;  // opened at the first candidate
    std::vector<UsrIndex> block(kKeyBlock);
    for (std::int32_t base = 0;;) {
        std::int32_t n = kKeyBlock;
        if (!ReadBlock(index, block.data(), n) || n == 0) return false;
        for (std::int32_t i = 0; i < n; ++i) {
            if (block[static_cast<std::size_t>(i)].Key != key) continue;
            if (regCount < 0) {
                reg.Assign(BoardFile(registerName), OpenMode::ReadDenyWrite, sizeof(Rec), kWaitForever);
                if (!reg.OpenShared()) return false;
                regCount = reg.RecCount();
            }
            const std::int32_t candidate = base + i;
            if (candidate >= regCount) continue;
            Rec buf;
            std::int32_t one = 1;
            reg.SeekRec(candidate);
            if (!ReadBlock(reg, &buf, one) || one != 1) continue;
            buf.RecNo = candidate;
            if (matches(buf)) {
                rec = buf;
                recNo = candidate;
                return true;
            }
        }
        base += n;
    }
}

// Writes the name key of register record recNo.  An index that is missing (created
// here) or shorter than recNo first gets the keys of the records before it, made from
// the register as the board check makes them, so that no user is left unfindable.
void WriteNameKey(std::int32_t recNo, UsrIndex key, std::string_view name) {
    RecordFile reg, index;
    reg.Assign(BoardFile(names::kLocalUsrReg), OpenMode::ReadDenyWrite, LOCALUSR_SIZE, kWaitForever);
    index.Assign(BoardFile(names::kLocalUsrIdx), OpenMode::ReadWriteDenyAll, sizeof(UsrIndex), kWaitForever);
    if (!reg.OpenShared() || !index.OpenOrCreateShared() || !ExtendNameIndex(reg, LOCALUSR_SIZE, index, recNo)) {
        LogFailure("FIOWRITELOCALUSR: user " + std::string(name) + " stored as record " + std::to_string(recNo) +
                   " but not in the name index " + index.FileName());
        return;
    }
    index.SeekRec(recNo);
    if (!index.WriteRec(key))
        LogFailure("FIOWRITELOCALUSR: name key of user " + std::string(name) + " not written to " + index.FileName());
}

}  // namespace
}  // namespace luma

extern "C" {

LumaBool FIOREADLOCALUSR(LocalUsr* user, LumaLong recNo) {
    return user != nullptr && luma::ReadRegisterRecord(luma::names::kLocalUsrReg, *user, recNo) ? 1 : 0;
}

LumaBool FIOREADNETUSR(NetUsr* user, LumaLong recNo) {
    return user != nullptr && luma::ReadRegisterRecord(luma::names::kNetUsrReg, *user, recNo) ? 1 : 0;
}

LumaLong FIOGETLOCALUSRCNT(void) {
    luma::RecordFile f;
    f.Assign(luma::BoardFile(luma::names::kLocalUsrReg), luma::OpenMode::ReadDenyNone, LOCALUSR_SIZE,
             luma::kWaitForever);
    if (!f.OpenShared()) return 0;
    return f.RecCount();
}

void FIOWRITELOCALUSR(LocalUsr* user, LumaLong* recNo) {
    if (user == nullptr || recNo == nullptr) return;
    user->Name = luma::NiceCase(user->Name.view());
    const UsrIndex key{luma::NameKey(user->Name.view())};

    bool isNew = false;
    {
        // The register is created by the board's initialisation, never here.
        luma::RecordFile reg;
        reg.Assign(luma::BoardFile(luma::names::kLocalUsrReg), luma::OpenMode::WriteDenyAll, LOCALUSR_SIZE,
                   luma::kWaitForever);
        if (!reg.OpenShared()) {
            luma::LogFailure("FIOWRITELOCALUSR: user " + std::string(user->Name.view()) +
                             " not stored, cannot open " + reg.FileName());
            *recNo = -1;
            return;
        }
        // The count is taken under deny-all, so simultaneous appends get distinct numbers.
        if (*recNo < 0 || *recNo >= reg.RecCount()) {
            reg.SeekEnd();
            isNew = true;
        } else {
            reg.SeekRec(*recNo);
        }
        const std::int32_t at = reg.RecPos();
        if (!reg.WriteRec(*user)) {
            luma::LogFailure("FIOWRITELOCALUSR: user " + std::string(user->Name.view()) + " not stored in " +
                             reg.FileName());
            *recNo = -1;
            return;
        }
        *recNo = at;
    }
    user->RecNo = *recNo;
    luma::WriteNameKey(*recNo, key, user->Name.view());
    if (isNew) luma::RegisterInEveryArea(*recNo);
}

LumaBool FIOFINDLOCALUSR(LocalUsr* user, const unsigned char* name, LumaLong* recNo) {
    if (user == nullptr || recNo == nullptr) return 0;
    const std::string wanted = luma::NiceCase(luma::FromAbiString(name));
    if (wanted.empty() || wanted.size() > USER_NAME_MAX) return 0;  // no stored name is like that
    // The caller's record is replaced only on success.
    return luma::FindByName<LocalUsr>(
               luma::names::kLocalUsrIdx, luma::names::kLocalUsrReg, luma::NameKey(wanted),
               [&](const LocalUsr& u) { return u.Name.view() == wanted; }, *user, *recNo)
               ? 1
               : 0;
}

LumaBool FIOFINDNETUSR(NetUsr* user, LumaLong* recNo) {
    if (user == nullptr || recNo == nullptr) return 0;
    user->Name = luma::NiceCase(user->Name.view());
    const NetUsr wanted = *user;
    return luma::FindByName<NetUsr>(
               luma::names::kNetUsrIdx, luma::names::kNetUsrReg, luma::NameKey(wanted.Name.view()),
               [&](const NetUsr& u) {
                   return u.Name.view() == wanted.Name.view() &&
                          std::memcmp(u.NetAddress, wanted.NetAddress, sizeof u.NetAddress) == 0;
               },
               *user, *recNo)
               ? 1
               : 0;
}

}  // extern "C"
