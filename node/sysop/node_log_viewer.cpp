/*
 * Turns the sysop's answer into a log file name, hands that file's lines to a callback newest
 * first, and then offers to empty the file. ForEachLineBackwards opens the file as records of one
 * byte, so record numbers are byte offsets. It finds each line by scanning back from the line's
 * end in blocks of kBlock bytes, then reads the line whole. ViewNodeLog prints lines until output
 * stops or the call ends, and empties the file by truncating it to zero rather than removing it.
 */
#include "node/sysop/node_log_viewer.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

#include "common/record_file.h"
#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/global/command_input.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

// Bytes read at a time while looking back for a line end.
constexpr std::int32_t kBlock = 80;
// The longest piece shown as one line: a longer run without a line end is shown in
// pieces of this size, the last piece first.
constexpr std::int32_t kMaxLine = 4096;

bool IsLineEnd(std::byte b) { return b == std::byte{'\n'}; }

}  // namespace

std::string NodeLogFile(std::string_view typed) {
    std::string t(typed);
    if (luma::UpCase(t) == "SYS") return SystemPaths.MainDir.str() + "/USAGELOG.SYS";
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return {};
    const auto first = t.find_first_not_of('0');
    // Leading zeros are dropped: "007" gives 7 and "000" gives 0; more than three digits left
    // names no file.
    const std::string digits = first == std::string::npos ? "0" : t.substr(first);
    if (digits.size() > 3) return {};
    return SystemPaths.MainDir.str() + "/USAGELOG." + NodeDigits(static_cast<unsigned>(StrToInt(digits)));
}

bool ForEachLineBackwards(const std::string& fileName, const std::function<bool(const std::string&)>& show) {
    luma::RecordFile f;
    f.Assign(fileName, luma::OpenMode::ReadDenyNone, 1, luma::kWaitForever);
    if (!f.OpenShared()) return false;
    std::int32_t end = f.RecCount();
    std::vector<std::byte> block(kBlock);
    auto byteAt = [&](std::int32_t pos) {
        std::byte b{};
        std::int32_t n = 1;
        f.ReadRecsAt(pos, std::span(&b, 1), n);
        return b;
    };
    // A line end at the very end of the file is stepped over, so no empty line is shown first.
    if (end > 0 && IsLineEnd(byteAt(end - 1))) --end;
    for (bool more = end > 0; more;) {
        // Look back block by block for the line end before the line that ends at end.
        std::int32_t start = 0;
        for (std::int32_t blockEnd = end; blockEnd > 0;) {
            // With end 200, the blocks read are 120 to 200, then 40 to 120, then 0 to 40, stopping
            // at the first LF found.
            const std::int32_t from = std::max<std::int32_t>(0, blockEnd - kBlock);
            std::int32_t n = blockEnd - from;
            if (!f.ReadRecsAt(from, std::span(block).first(static_cast<std::size_t>(n)), n)) return false;
            std::int32_t i = n - 1;
            while (i >= 0 && !IsLineEnd(block[static_cast<std::size_t>(i)])) --i;
            if (i >= 0) {
                start = from + i + 1;
                break;
            }
            blockEnd = from;
            // After kMaxLine bytes with no LF the line is cut: its last 4096 bytes are shown now,
            // and the rest comes as earlier pieces.
            if (end - blockEnd >= kMaxLine) {
                start = end - kMaxLine;
                break;
            }
        }
        std::string line(static_cast<std::size_t>(end - start), '\0');
        std::int32_t n = end - start;
        if (n > 0 && !f.ReadRecsAt(start, std::as_writable_bytes(std::span(line)), n)) return false;
        line.resize(static_cast<std::size_t>(std::max<std::int32_t>(n, 0)));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!show(line)) break;
        // Before the line end, or before the piece when the line was cut; the first
        // line of the file is the last one shown.
        more = start > 0;
        // A cut piece has no LF before it, so the next piece ends right where this one began.
        end = more && IsLineEnd(byteAt(start - 1)) ? start - 1 : start;
    }
    return true;
}

void ViewNodeLog() {
    Trace("Sysop.ViewNodeLog");
    std::string typed = TakeWord();
    if (typed.empty()) {
        GetCom("Enter node number: ", 0);
        typed = TakeWord();
    }
    if (typed.empty()) return;
    const std::string file = NodeLogFile(typed);
    if (file.empty() || !FileExists(file)) {
        ComPrintln("Sorry, can not find requested log file!");
        return;
    }
    ComPrintLF();
    ForEachLineBackwards(file, [](const std::string& line) {
        if (!OutputOn || !CallGoesOn()) return false;
        ComPrintln(line);
        return OutputOn && CallGoesOn();
    });
    // Output is switched back on, because the callback stops once OutputOn is false.
    OutputOn = true;
    if (FileLength(file) <= 0 || !CallGoesOn()) return;
    if (ComReadKey("Delete logfile (Y/N)? \x1B[1;33;44m", 'N', "NoYes", 0) != 'Y') return;
    luma::RecordFile f;
    f.Assign(file, luma::OpenMode::WriteDenyAll, 1, luma::kWaitForever);
    if (f.OpenShared()) {
        // The file is emptied under an exclusive open, not removed.
        f.SeekRec(0);
        f.Truncate();
        f.Close();
    }
    ComPrintln("Deleted!");
}

}  // namespace node
