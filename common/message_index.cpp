// The index holds the message numbers of the headers in record order, and they only
// grow, so a search reads a small window where the number should be (numbers usually
// run 1, 2, 3 from record 0) and narrows the range from there instead of reading the
// whole index; it is searched where it lies, in a mapping of the file.  Entries of 0
// are records whose writer stopped before filling them; they are never a match and
// are stepped over.  Where a whole window is such holes the search falls back to
// going through the index from the start.
#include "message_index.h"
#include "record_blocks.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace luma {
namespace {

constexpr std::int32_t kWindow = 64;

bool Matches(std::int32_t entry, std::int32_t msgNo, IndexMatch how) {
    return how == IndexMatch::Equal ? entry == msgNo : entry > msgNo;
}

std::int32_t ScanIndex(std::span<const MsgIndex> index, std::int32_t msgNo, IndexMatch how) {
    for (std::size_t i = 0; i < index.size(); ++i)
        if (Matches(index[i], msgNo, how)) return static_cast<std::int32_t>(i);
    return -1;
}

}  // namespace

std::int32_t SearchIndex(std::span<const MsgIndex> index, std::int32_t msgNo, IndexMatch how) {
    const std::int32_t count = static_cast<std::int32_t>(std::min<std::size_t>(index.size(), INT32_MAX));
    if (count <= 0) return -1;
    if (how == IndexMatch::Equal && msgNo <= 0) return -1;  // never a stored number
    if (how == IndexMatch::Greater && msgNo < 0) return 0;  // every entry is above it

    // A positive entry "holds" when it is at or above msgNo (Equal) or above it (Greater).
    auto holds = [&](std::int32_t v) { return how == IndexMatch::Equal ? v >= msgNo : v > msgNo; };
    std::int32_t lo = 0, hi = count;  // the first holding entry lies in [lo, hi) or is best
    std::int32_t best = -1, bestValue = 0;
    // The number searched for, and the entries seen just below and above it: the next
    // window goes where the numbers between them put it, and after a few windows the
    // search halves the range instead, so uneven numbers cannot slow it down for long.
    const std::int64_t target = std::int64_t{msgNo} + (how == IndexMatch::Equal ? 0 : 1);
    std::int64_t belowPos = -1, belowValue = 0, abovePos = -1, aboveValue = 0;
    std::int64_t start = target - 1 - kWindow / 2;
    for (int probe = 1; lo < hi; ++probe) {
        start = std::clamp<std::int64_t>(start, lo, hi - 1);
        const std::int32_t got = static_cast<std::int32_t>(std::min<std::int64_t>(kWindow, hi - start));
        const MsgIndex* window = index.data() + start;
        bool sawFailing = false, sawHolding = false;
        for (std::int32_t i = 0; i < got; ++i) {
            if (window[i] <= 0) continue;
            if (holds(window[i])) {
                best = static_cast<std::int32_t>(start) + i;
                bestValue = window[i];
                sawHolding = true;
                break;
            }
            sawFailing = true;
            belowPos = start + i;
            belowValue = window[i];
        }
        if (!sawFailing && !sawHolding) return ScanIndex(index, msgNo, how);
        if (sawHolding && sawFailing) break;  // the step from below to above is in the window
        if (sawHolding) {
            hi = static_cast<std::int32_t>(start);
            abovePos = best;
            aboveValue = bestValue;
        } else {
            lo = static_cast<std::int32_t>(start) + got;
        }
        std::int64_t guess = std::int64_t{lo} + (std::int64_t{hi} - lo) / 2;
        if (probe < 4) {
            if (belowPos >= 0 && abovePos >= 0 && aboveValue > belowValue)
                guess = belowPos + (target - belowValue) * (abovePos - belowPos) / (aboveValue - belowValue);
            else if (belowPos >= 0)
                guess = belowPos + (target - belowValue);
            else if (abovePos >= 0)
                guess = abovePos - (aboveValue - target);
        }
        start = guess - kWindow / 2;
    }
    if (best < 0 || !Matches(bestValue, msgNo, how)) return -1;
    return best;
}

bool ReadHeaderAt(std::span<const std::byte> headers, std::int32_t recNo, MsgHeader& hdr) {
    if (recNo < 0 || static_cast<std::size_t>(recNo) >= headers.size() / MSGHEADER_SIZE) return false;
    std::memcpy(&hdr, headers.data() + static_cast<std::size_t>(recNo) * MSGHEADER_SIZE, MSGHEADER_SIZE);
    hdr.RecNo = recNo;
    return true;
}

bool ReadHeaderAt(RecordFile& mhd, std::int32_t recNo, MsgHeader& hdr) {
    if (recNo < 0 || recNo >= mhd.RecCount()) return false;
    MsgHeader h;
    mhd.SeekRec(recNo);
    std::int32_t got = 1;
    if (!ReadBlock(mhd, &h, got) || got != 1) return false;
    h.RecNo = recNo;
    hdr = h;
    return true;
}

}  // namespace luma
