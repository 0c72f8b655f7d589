#include "node/files/user_rename.h"

#include <vector>

#include "common/name_key.h"
#include "common/text_case.h"
#include "node/files/user_access.h"
#include "node/global/run_time_error.h"
#include "node/global/trace.h"

namespace node {
namespace {

std::function<void(RenameStep)> g_hook;

void Reached(RenameStep step) {
    if (g_hook) g_hook(step);
}

// Keys read at a time while the index is searched.
constexpr std::int32_t KeyBlock = 4096;

// True when a record of the register other than none carries name: the index gives
// the candidates, each confirmed by its record.
bool NameTaken(const std::string& name, std::uint16_t key, std::int32_t users) {
    std::vector<std::uint16_t> keys(KeyBlock);
    SeekBoardRec(IdxFile(), 0);
    for (std::int32_t base = 0;;) {
        std::int32_t got = 0;
        if (!ReadBoardRecs(IdxFile(), std::as_writable_bytes(std::span(keys)), KeyBlock, got) || got == 0)
            return false;
        for (std::int32_t i = 0; i < got; ++i) {
            if (keys[static_cast<std::size_t>(i)] != key || base + i >= users) continue;
            ::LocalUsr other{};
            SeekBoardRec(UsrFile(), base + i);
            if (ReadBoardRec(UsrFile(), other) && other.Name.view() == name) return true;
        }
        base += got;
    }
}

}  // namespace

void SetRenameStepHook(std::function<void(RenameStep)> hook) { g_hook = std::move(hook); }

bool RenameLocalUser(::LocalUsr& user, std::int32_t recNo, std::string_view newName) {
    Trace("ZUser.RenameLocalUser");
    const std::string name = luma::NiceCase(newName.substr(0, USER_NAME_MAX));
    const std::uint16_t key = luma::NameKey(name);
    // The index first, then the register: the order in which the library's search
    // holds them, so that a search on another node and this rename never wait for
    // each other in a circle.
    OpenIdxFile(OpenMode::ReadWriteDenyAll);
    OpenUsrFile(OpenMode::ReadWriteDenyAll);
    const std::int32_t users = BoardRecCount(UsrFile());
    bool renamed = false;
    if (recNo >= 0 && recNo < users && !NameTaken(name, key, users)) {
        ::LocalUsr stored = user;
        stored.Name = name;
        stored.RecNo = recNo;
        SeekBoardRec(UsrFile(), recNo);
        if (!WriteBoardRec(UsrFile(), stored)) {
            CloseUsrFile();
            CloseIdxFile();
            RunTimeError(ErrDiskWrite, "cannot write " + UsrFile().Name);
        }
        Reached(RenameStep::RecordWritten);
        SeekBoardRec(IdxFile(), recNo);
        if (!WriteBoardRec(IdxFile(), key)) {
            CloseUsrFile();
            CloseIdxFile();
            RunTimeError(ErrDiskWrite, "cannot write " + IdxFile().Name);
        }
        Reached(RenameStep::KeyWritten);
        user = stored;
        renamed = true;
    }
    CloseUsrFile();
    CloseIdxFile();
    return renamed;
}

}  // namespace node
