// The board consistency check run at every take-up: missing directories and files are
// created, indexes that fell behind their registers are extended, area registration
// files are brought to the user register's length, and the user that authors network
// requests is added when missing.
#pragma once
#include "common/area_records.h"

namespace node {

// ZMain.CheckSystem.
void CheckSystem();

// ZMain.CheckAreaFiles: the files of one area (none for an external area).
void CheckAreaFiles(const ::AreaCfg& area);

}  // namespace node
