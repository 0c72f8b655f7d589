/*
 * Reads an area's message headers and texts straight from its files for the network runs, opening
 * each file shared and read-only. ForEachHeader feeds headers, read in blocks of 256, to a
 * callback. AreaTexts keeps the text file open for its lifetime so that many texts can be read in
 * a row.
 */
#include "node/netmail/area_messages.h"

#include <array>
#include <span>

#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/area_files.h"
#include "node/support/file_routines.h"

namespace node {

namespace {
constexpr std::int32_t HeaderBlock = 256;
}

std::string AreaMessageFile(const ::AreaCfg& area, const char* ext) {
    return SystemPaths.AreaFileBase.str() + area.AreaCode.str() + ext;
}

void ForEachHeader(const ::AreaCfg& area, const std::function<bool(const ::MsgHeader&)>& fn) {
    const std::string name = AreaMessageFile(area, ".MHD");
    // When there is no header file, fn is never called.
    if (!FileExists(name)) return;
    BoardFile f;
    if (!OpenSharedBoard(f, name, MSGHEADER_SIZE, OpenMode::ReadDenyNone, "$OpenMhdFile: ")) return;
    std::vector<::MsgHeader> block(HeaderBlock);
    std::int32_t got = 0;
    bool go = true;
    // Reading stops when fn returns false, when a read fails, or when a read returns no records.
    while (go && ReadBoardRecs(f, std::as_writable_bytes(std::span(block)), HeaderBlock, got) && got > 0)
        for (std::int32_t i = 0; go && i < got; ++i) go = fn(block[static_cast<std::size_t>(i)]);
    CloseBoard(f);
}

AreaTexts::AreaTexts(const ::AreaCfg& area) {
    const std::string name = AreaMessageFile(area, ".MTX");
    // Record size 1 makes TextPos a byte offset for the seek in Read. If the file is missing it
    // stays closed, and every Read returns empty.
    if (FileExists(name)) OpenSharedBoard(file_, name, 1, OpenMode::ReadDenyNone, "$OpenMtxFile: ");
}

AreaTexts::~AreaTexts() {
    if (file_.IsOpen()) CloseBoard(file_);
}

std::vector<std::uint8_t> AreaTexts::Read(const ::MsgHeader& hdr) {
    const std::int32_t pos = hdr.TextPos, len = hdr.TextLen;
    if (!file_.IsOpen() || pos < 0 || len <= 0) return {};
    std::vector<std::uint8_t> text(static_cast<std::size_t>(std::min<std::int32_t>(len, MSG_TEXT_MAX)));
    SeekBoardRec(file_, pos);
    std::int32_t got = 0;
    if (!ReadBoardRecs(file_, std::as_writable_bytes(std::span(text)), static_cast<std::int32_t>(text.size()), got))
        got = 0;
    // A short or failed read shrinks the text to what actually arrived.
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::vector<::AreaCfg> AllAreas() {
    std::vector<::AreaCfg> areas;
    for (std::int32_t k = 0;; ++k) {
        ::AreaCfg a{};
        if (!ReadArea(a, k)) break;
        areas.push_back(a);
    }
    return areas;
}

}  // namespace node
