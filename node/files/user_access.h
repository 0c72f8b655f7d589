// The user registers as the node program reaches them: its own openers of the
// registers and their indexes (waiting while other nodes hold them), the library
// bridges for single users, and the one way network users are added.
#pragma once
#include <cstdint>

#include "common/user_records.h"
#include "node/files/board_file.h"

namespace node {

// Openers with their closers; each waits until the file can be opened in mode.
void OpenUsrFile(OpenMode mode);   // MAIN/LOCALUSR.REG, 256-byte records
void CloseUsrFile();
void OpenIdxFile(OpenMode mode);   // MAIN/LOCALUSR.IDX, 2-byte keys
void CloseIdxFile();
void OpenNUsrFile(OpenMode mode);  // MAIN/NETUSR.REG, 128-byte records
void CloseNUsrFile();
void OpenNIdxFile(OpenMode mode);  // MAIN/NETUSR.IDX, 2-byte keys
void CloseNIdxFile();

// The BoardFiles the openers work on.
BoardFile& UsrFile();
BoardFile& IdxFile();
BoardFile& NUsrFile();
BoardFile& NIdxFile();

bool ReadLocalUser(::LocalUsr& user, std::int32_t recNo);
bool ReadNetUser(::NetUsr& user, std::int32_t recNo);
// Finds the local user of user's Name.
bool FindLocalUser(::LocalUsr& user, std::int32_t& recNo);
bool FindNetUser(::NetUsr& user, std::int32_t& recNo);
void WriteLocalUser(::LocalUsr& user, std::int32_t& recNo);

// Writes the network user at recNo (a negative recNo appends; recNo then names the
// new record), then its name key at the same place of the index.
void AddNetUser(const ::NetUsr& user, std::int32_t& recNo);

}  // namespace node
