#include "node/terminal/input_history.h"

namespace node {

InputHistory History;

void InputHistory::Add(std::string_view line) {
    if (line.empty()) return;
    Lines[WriteIndex].assign(line.substr(0, 255));
    WriteIndex = static_cast<std::uint16_t>((WriteIndex + 1) % HistoryEntries);
    ReadIndex = WriteIndex;
}

std::string InputHistory::Previous() {
    if (ReadIndex == 0) {
        // From the start the index wraps to the top and walks down past the empty
        // entries, stopping at 0 at the latest.
        ReadIndex = HistoryEntries - 1;
        while (ReadIndex > 0 && Lines[ReadIndex].empty()) --ReadIndex;
    } else {
        --ReadIndex;
    }
    return Lines[ReadIndex];
}

std::string InputHistory::Next() {
    ReadIndex = static_cast<std::uint16_t>((ReadIndex + 1) % HistoryEntries);
    if (Lines[ReadIndex].empty()) {
        // Past the newest line: an empty line, and the next Up starts from the top.
        ReadIndex = 0;
        return {};
    }
    return Lines[ReadIndex];
}

}  // namespace node
