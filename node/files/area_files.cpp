/*
 * Opens and closes the current area's board files and bridges area, registration and
 * message-header records to the library. Each file kind has one BoardFile, reached through its
 * accessor. Its name comes from the current area at the moment of opening: AreaCode for
 * registrations, headers and message index, FileCode for the directory and its two indexes. Reads
 * and writes of records pass the current area record, so the current area must be set before any
 * call.
 */
#include "node/files/area_files.h"

#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"

namespace node {
namespace {

// One BoardFile per kind, shared by every caller through the accessors below; each opener and
// closer works only on its own one.
BoardFile g_reg, g_mhd, g_mix, g_dir, g_dix, g_nix;

constexpr std::uint16_t IndexEntrySize = 2;  // one entry of a directory index

// Base path, code and extension joined with nothing between: code "ABCD" with ".DIR" gives
// AreaFileBase + "ABCD.DIR".
std::string AreaFile(const PString<4>& code, const char* ext) {
    return SystemPaths.AreaFileBase.str() + code.str() + ext;
}

}  // namespace

std::string GroupFile(const char* ext) { return AreaFile(CurrentArea.Area.FileCode, ext); }

BoardFile& RegFile() { return g_reg; }
BoardFile& MhdFile() { return g_mhd; }
BoardFile& MixFile() { return g_mix; }
BoardFile& DirFile() { return g_dir; }
BoardFile& DixFile() { return g_dix; }
BoardFile& NixFile() { return g_nix; }

void OpenRegFile(OpenMode mode) {
    OpenSharedBoardOrTrap(g_reg, AreaFile(CurrentArea.Area.AreaCode, ".REG"), USRAREAREG_SIZE, mode,
                          "$OpenRegFile: NetReset = ");
}
void CloseRegFile() { CloseBoard(g_reg); }

void OpenMhdFile(OpenMode mode) {
    OpenSharedBoardOrTrap(g_mhd, AreaFile(CurrentArea.Area.AreaCode, ".MHD"), MSGHEADER_SIZE, mode,
                          "$OpenMhdFile: NetReset = ");
}
void CloseMhdFile() { CloseBoard(g_mhd); }

void OpenMixFile(OpenMode mode) {
    OpenSharedBoardOrTrap(g_mix, AreaFile(CurrentArea.Area.AreaCode, ".MIX"), sizeof(MsgIndex), mode,
                          "$OpenMixFile: NetReset = ");
}
void CloseMixFile() { CloseBoard(g_mix); }

void OpenDirFile(OpenMode mode) {
    OpenSharedBoardOrTrap(g_dir, AreaFile(CurrentArea.Area.FileCode, ".DIR"), DIRENTRY_SIZE, mode,
                          "$OpenDirFile: NetReset = ");
}
void CloseDirFile() { CloseBoard(g_dir); }

void OpenDixFile(OpenMode mode) {
    OpenSharedBoardOrTrap(g_dix, AreaFile(CurrentArea.Area.FileCode, ".DIX"), IndexEntrySize, mode, "$OpenDixFile: NetReset = ");
}
void CloseDixFile() { CloseBoard(g_dix); }

void OpenNixFile(OpenMode mode) {
    OpenSharedBoardOrTrap(g_nix, AreaFile(CurrentArea.Area.FileCode, ".NIX"), IndexEntrySize, mode, "$OpenNixFile: NetReset = ");
}
void CloseNixFile() { CloseBoard(g_nix); }

void ReadAreaReg(::UsrAreaReg& reg, std::int32_t userRecNo) {
    Lib.FIOREADUSRAREAREG(&reg, &CurrentArea.Area, userRecNo);
}

void WriteAreaReg(::UsrAreaReg& reg, std::int32_t userRecNo) {
    // The library takes the record number by pointer as a LumaLong, so it goes through a local
    // copy.
    LumaLong rec = userRecNo;
    Lib.FIOWRITEUSRAREAREG(&reg, &CurrentArea.Area, &rec);
}

// A nonzero result from the library counts as the record having been read.
bool ReadArea(::AreaCfg& area, std::int32_t recNo) { return Lib.FIOREADAREACFG(&area, recNo) != 0; }

void WriteArea(::AreaCfg& area, std::int32_t& recNo) {
    LumaLong rec = recNo;
    Lib.FIOWRITEAREACFG(&area, &rec);
    // Copied back so that the caller gets the record number the library settled on, which matters
    // when a negative number appended.
    recNo = rec;
}

bool ReadMsgHeader(::MsgHeader& hdr, std::int32_t recNo) {
    return Lib.FIOREADMSGHEADER(&hdr, &CurrentArea.Area, recNo) != 0;
}

void UpdateMsgHeader(::MsgHeader& hdr) { Lib.FIOUPDATEMSGHEADER(&hdr, &CurrentArea.Area); }

}  // namespace node
