#include "message_files.h"

#include "area_files.h"
#include "message_records.h"

namespace luma {

namespace {

void AssignMsgFile(RecordFile& file, const AreaCfg& area, MsgFile which, OpenMode mode) {
    switch (which) {
        case MsgFile::Headers:
            file.Assign(AreaFileName(area.AreaCode, ".MHD"), mode, MSGHEADER_SIZE, kWaitForever);
            break;
        case MsgFile::Index:
            file.Assign(AreaFileName(area.AreaCode, ".MIX"), mode, sizeof(MsgIndex), kWaitForever);
            break;
        case MsgFile::Text:
            file.Assign(AreaFileName(area.AreaCode, ".MTX"), mode, 1, kWaitForever);
            break;
    }
}

}  // namespace

bool OpenMsgFile(RecordFile& file, const AreaCfg& area, MsgFile which, OpenMode mode) {
    AssignMsgFile(file, area, which, mode);
    return file.OpenShared();
}

bool OpenMsgFileToWrite(RecordFile& file, const AreaCfg& area, MsgFile which, OpenMode mode) {
    AssignMsgFile(file, area, which, mode);
    const bool creatable = (area.AreaFlags & AREAFLAG_EXTERNAL) == 0 && !area.AreaCode.empty() &&
                           area.AreaCode.view().find('/') == std::string_view::npos;
    if (!creatable) return file.OpenShared();
    return file.OpenOrCreateShared();
}

}  // namespace luma
