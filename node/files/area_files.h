// The current area's files as the node program reaches them: its own openers of the
// registrations, message headers and index and the file directories (waiting while
// other nodes hold them), and the library bridges for areas, registrations and
// message headers.
#pragma once
#include <cstdint>
#include <string>

#include "common/area_records.h"
#include "common/dir_records.h"
#include "common/message_records.h"
#include "node/files/board_file.h"

namespace node {

// Openers with their closers.  The file is the current area's at the moment of the
// call: AREA<AreaCode>.REG/.MHD/.MIX, AREA<FileCode>.DIR/.DIX/.NIX.
void OpenRegFile(OpenMode mode);  // 32-byte registrations
void CloseRegFile();
void OpenMhdFile(OpenMode mode);  // 256-byte message headers
void CloseMhdFile();
void OpenMixFile(OpenMode mode);  // 4-byte message numbers
void CloseMixFile();
void OpenDirFile(OpenMode mode);  // 256-byte directory entries
void CloseDirFile();
void OpenDixFile(OpenMode mode);  // 2-byte date index
void CloseDixFile();
void OpenNixFile(OpenMode mode);  // 2-byte name index
void CloseNixFile();

// A file of the current area's directory group: AREA<FileCode> and the extension
// (".DIR", ".NIX", ".DIX", or a work name of the maintenance).
std::string GroupFile(const char* ext);

// The BoardFiles the openers work on.
BoardFile& RegFile();
BoardFile& MhdFile();
BoardFile& MixFile();
BoardFile& DirFile();
BoardFile& DixFile();
BoardFile& NixFile();

// A user's registration in the current area (left unchanged when there is none).
void ReadAreaReg(::UsrAreaReg& reg, std::int32_t userRecNo);
void WriteAreaReg(::UsrAreaReg& reg, std::int32_t userRecNo);
// Area records of AREAS.CFG; a negative recNo appends and then names the new record.
bool ReadArea(::AreaCfg& area, std::int32_t recNo);
void WriteArea(::AreaCfg& area, std::int32_t& recNo);
// Message headers of the current area.
bool ReadMsgHeader(::MsgHeader& hdr, std::int32_t recNo);
void UpdateMsgHeader(::MsgHeader& hdr);

}  // namespace node
