#include "node/files/message_reader.h"

#include <algorithm>
#include <string>

#include "common/message_index.h"
#include "common/record_blocks.h"
#include "common/record_file.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"

namespace node {
namespace {

struct HeldBase {
    std::string Base;  // the held files' names without extension; empty: none
    luma::RecordFile Mix, Mhd, Mtx;
};

HeldBase g_base;

// One use of a held file: the lock for the reads in its scope.
class Use {
public:
    explicit Use(luma::RecordFile& f) : f_(f), held_(f.Hold()) {}
    ~Use() { f_.Release(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    explicit operator bool() const { return held_; }

private:
    luma::RecordFile& f_;
    bool held_;
};

// The current area's three files assigned (opened at their first use).
HeldBase& Base() {
    const std::string code = CurrentArea.Area.AreaCode.str();
    const std::string base = SystemPaths.AreaFileBase.str() + code;
    if (g_base.Base != base || code.empty()) {
        CloseMessageReader();
        g_base.Mix.Assign(base + ".MIX", luma::OpenMode::ReadDenyNone, sizeof(::MsgIndex), luma::kWaitForever);
        g_base.Mhd.Assign(base + ".MHD", luma::OpenMode::ReadDenyNone, MSGHEADER_SIZE, luma::kWaitForever);
        g_base.Mtx.Assign(base + ".MTX", luma::OpenMode::ReadDenyNone, 1, luma::kWaitForever);
        g_base.Base = base;
    }
    return g_base;
}

}  // namespace

bool FindCurrentAreaMsg(::MsgHeader& hdr, std::int32_t msgNo) {
    HeldBase& b = Base();
    std::int32_t rec = -1;
    {
        const Use mix(b.Mix);
        if (!mix) return false;
        rec = luma::SearchIndex(b.Mix, msgNo, luma::IndexMatch::Equal);
    }
    if (rec < 0) return false;
    const Use mhd(b.Mhd);
    ::MsgHeader h{};
    // A base rewritten between the two reads may hold another header at that record.
    if (!mhd || !luma::ReadHeaderAt(b.Mhd, rec, h) || h.MsgNo != msgNo) return false;
    hdr = h;
    return true;
}

void ReadCurrentAreaText(::MsgHeader& hdr, std::span<std::uint8_t> buffer) {
    const std::int32_t textLen = hdr.TextLen;  // a copy: the packed field cannot bind a reference
    std::int32_t want = std::clamp<std::int32_t>(textLen, 0, MSG_TEXT_MAX);
    want = std::min<std::int32_t>(want, static_cast<std::int32_t>(buffer.size()));
    if (hdr.TextPos < 0) want = 0;
    std::int32_t got = 0;
    HeldBase& b = Base();
    if (want > 0) {
        const Use mtx(b.Mtx);
        if (mtx) {
            got = want;
            b.Mtx.SeekRec(hdr.TextPos);
            if (!luma::ReadBlock(b.Mtx, buffer.data(), got)) got = 0;
        }
    }
    hdr.TextLen = got;
}

void CloseMessageReader() {
    g_base.Mix.Close();
    g_base.Mhd.Close();
    g_base.Mtx.Close();
    g_base.Base.clear();
}

}  // namespace node
