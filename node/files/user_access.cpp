/*
 * Gives the node its handles on the local and network user registers and on their 2-byte name-key
 * indexes. These are four module-wide BoardFiles, opened through OpenSharedBoardOrTrap, and the
 * accessor functions hand the same objects to other code. Reading, finding and writing single
 * users go through entry points of the loaded library in Lib, each checked for presence before it
 * is called. AddNetUser alone writes a register and its index directly, opening and closing each
 * in turn.
 */
#include "node/files/user_access.h"

#include <cstring>

#include "common/name_key.h"
#include "common/text_case.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/global/run_time_error.h"

namespace node {
namespace {

// One handle for each file; each opener and its closer work on the matching one, and the accessors
// return it by reference.
BoardFile g_usr, g_idx, g_nusr, g_nidx;

void Open(BoardFile& f, const std::string& name, std::uint16_t recSize, OpenMode mode, const char* logName) {
    OpenSharedBoardOrTrap(f, name, recSize, mode, logName);
}

// A null entry point raises ErrFileNotFound naming the missing function instead of calling it.
void Require(const void* fn, const char* name) {
    if (fn == nullptr) RunTimeError(ErrFileNotFound, std::string("the library lacks ") + name);
}

}  // namespace

BoardFile& UsrFile() { return g_usr; }
BoardFile& IdxFile() { return g_idx; }
BoardFile& NUsrFile() { return g_nusr; }
BoardFile& NIdxFile() { return g_nidx; }

void OpenUsrFile(OpenMode mode) {
    Open(g_usr, SystemPaths.LocalUsrReg.str(), LOCALUSR_SIZE, mode, "$OpenUsrFile: NetReset = ");
}
void CloseUsrFile() { CloseBoard(g_usr); }
void OpenIdxFile(OpenMode mode) { Open(g_idx, SystemPaths.LocalUsrIdx.str(), 2, mode, "$OpenIdxFile: NetReset = "); }
void CloseIdxFile() { CloseBoard(g_idx); }
void OpenNUsrFile(OpenMode mode) {
    Open(g_nusr, SystemPaths.NetUsrReg.str(), NETUSR_SIZE, mode, "$OpenNUsrFile: NetReset = ");
}
void CloseNUsrFile() { CloseBoard(g_nusr); }
void OpenNIdxFile(OpenMode mode) { Open(g_nidx, SystemPaths.NetUsrIdx.str(), 2, mode, "$OpenNIdxFile: NetReset = "); }
void CloseNIdxFile() { CloseBoard(g_nidx); }

bool ReadLocalUser(::LocalUsr& user, std::int32_t recNo) {
    Require(reinterpret_cast<const void*>(Lib.FIOREADLOCALUSR), "FIOREADLOCALUSR");
    return Lib.FIOREADLOCALUSR(&user, recNo) != 0;
}

bool ReadNetUser(::NetUsr& user, std::int32_t recNo) {
    Require(reinterpret_cast<const void*>(Lib.FIOREADNETUSR), "FIOREADNETUSR");
    return Lib.FIOREADNETUSR(&user, recNo) != 0;
}

bool FindLocalUser(::LocalUsr& user, std::int32_t& recNo) {
    Require(reinterpret_cast<const void*>(Lib.FIOFINDLOCALUSR), "FIOFINDLOCALUSR");
    LumaStr name{};
    // Builds a length-prefixed copy of the name: byte 0 holds the length and the text follows,
    // with the rest left zero. For example, "Ann" becomes {3, 'A', 'n', 'n', 0, ...}.
    name[0] = user.Name.len;
    std::memcpy(name + 1, user.Name.text, user.Name.size());
    return Lib.FIOFINDLOCALUSR(&user, name, &recNo) != 0;
}

bool FindNetUser(::NetUsr& user, std::int32_t& recNo) {
    Require(reinterpret_cast<const void*>(Lib.FIOFINDNETUSR), "FIOFINDNETUSR");
    return Lib.FIOFINDNETUSR(&user, &recNo) != 0;
}

void WriteLocalUser(::LocalUsr& user, std::int32_t& recNo) {
    Require(reinterpret_cast<const void*>(Lib.FIOWRITELOCALUSR), "FIOWRITELOCALUSR");
    Lib.FIOWRITELOCALUSR(&user, &recNo);
}

void AddNetUser(const ::NetUsr& user, std::int32_t& recNo) {
    // The register is opened exclusively and closed before the index is opened, so the two are
    // never held at the same time.
    OpenNUsrFile(OpenMode::WriteDenyAll);
    // A negative recNo appends at the current count and hands that record number back through
    // recNo.
    if (recNo < 0) recNo = BoardRecCount(g_nusr);
    SeekBoardRec(g_nusr, recNo);
    const bool written = WriteBoardRec(g_nusr, user);
    CloseNUsrFile();
    if (!written) RunTimeError(ErrDiskWrite, "cannot write " + SystemPaths.NetUsrReg.str());

    // The key comes from the nice-cased name, as in RenameLocalUser.
    const std::uint16_t key = luma::NameKey(luma::NiceCase(user.Name.view()));
    OpenNIdxFile(OpenMode::WriteDenyAll);
    // Index record recNo holds the key of register record recNo.
    SeekBoardRec(g_nidx, recNo);
    const bool keyed = WriteBoardRec(g_nidx, key);
    CloseNIdxFile();
    if (!keyed) RunTimeError(ErrDiskWrite, "cannot write " + SystemPaths.NetUsrIdx.str());
}

}  // namespace node
