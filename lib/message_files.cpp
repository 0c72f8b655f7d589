#include "message_files.h"

#include "area_files.h"
#include "message_records.h"

namespace luma {

bool OpenMsgFile(RecordFile& file, const AreaCfg& area, MsgFile which, OpenMode mode) {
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
    return file.OpenShared();
}

}  // namespace luma
