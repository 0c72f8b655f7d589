/*
 * Holds the node's single message buffer, the in-place edits of its text and the line-breaking
 * rule that every display, count and quote walks by. Length marks the used bytes of the fixed
 * array, and edits shift the tail with memmove. NextDisplayLine returns a line's start, length and
 * next start, so callers step through a text line by line. LoadHeader comes before LoadText, which
 * reads the text that the buffer's header points at.
 */
#include "node/messages/message_buffer.h"

#include <algorithm>
#include <cstring>

#include "node/control/library_binding.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "node/support/date_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/terminal_state.h"

namespace node {

MessageBuffer MsgBuffer;

void MessageBuffer::SetText(std::string_view text) {
    // Text longer than Capacity is cut without notice, so Length never exceeds Capacity and fits
    // its 16 bits.
    Length = static_cast<std::uint16_t>(std::min(text.size(), std::size_t{Capacity}));
    std::memcpy(Text.data(), text.data(), Length);
}

bool MessageBuffer::Insert(std::size_t at, std::uint8_t c) {
    // Inserting at Length appends. An offset past the end, or a full buffer, leaves the text
    // unchanged.
    if (Length >= Capacity || at > Length) return false;
    std::memmove(Text.data() + at + 1, Text.data() + at, Length - at);
    Text[at] = c;
    ++Length;
    return true;
}

void MessageBuffer::Erase(std::size_t at, std::size_t count) {
    if (at >= Length) return;
    // The count is clamped so that erasing past the end removes only the tail: with Length 10, at
    // 8 and count 5, two bytes go.
    count = std::min(count, Length - at);
    std::memmove(Text.data() + at, Text.data() + at + count, Length - at - count);
    Length = static_cast<std::uint16_t>(Length - count);
}

DisplayLine NextDisplayLine(std::span<const std::uint8_t> text, std::size_t pos) {
    DisplayLine line{pos, 0, pos};
    const std::size_t size = text.size();
    std::size_t i = pos;
    while (i < size && i - pos < DisplayWidth && text[i] != '\r') ++i;
    // The scan stopped before 78 characters, at a CR or at the end of the text. Next steps over
    // the CR, so a CR is never shown.
    if (i >= size || text[i] == '\r') {
        line.Length = i - pos;
        line.Next = i < size ? i + 1 : i;
        return line;
    }
    // 78 characters and the line goes on: break after the last space, or cut hard.
    std::size_t space = i;
    while (space > pos && text[space - 1] != ' ') --space;
    if (space > pos) {
        // Example: 100 bytes with no CR and the only space at offset 3. The scan stops at 78, the
        // search finds the space, Length is 3 and the next line starts at 4. The search begins
        // below text[i], so a space at offset 78 itself is not used.
        line.Length = space - 1 - pos;
        line.Next = space;
    } else {
        // With no space in the 78 characters, the line is 78 long and the next one starts at pos +
        // 78.
        line.Length = DisplayWidth;
        line.Next = pos + DisplayWidth;
    }
    return line;
}

std::size_t CountDisplayLines(std::span<const std::uint8_t> text) {
    std::size_t count = 0;
    // While pos is inside the text, each branch returns a Next greater than pos, so the loop ends.
    for (std::size_t pos = 0; pos < text.size(); pos = NextDisplayLine(text, pos).Next) ++count;
    return count;
}

bool IsQuotedLine(std::span<const std::uint8_t> text, const DisplayLine& line) {
    return line.Length >= 3 && text[line.Start + 2] == QuoteBar;
}

void LoadHeader(const ::MsgHeader& header) {
    MsgBuffer.Header = header;
    MsgBuffer.HeaderRecNo = header.RecNo;
    MsgBuffer.Length = 0;
    // Loaded false makes the display routines read the text on demand.
    MsgBuffer.Loaded = false;
}

void LoadText(::AreaCfg& area) {
    MsgBuffer.Length = 0;
    const std::int32_t stored = MsgBuffer.Header.TextLen;
    if (MsgBuffer.Header.TextPos >= 0 && stored > 0) {
        ::MsgHeader h = MsgBuffer.Header;
        h.TextLen = std::min<std::int32_t>(stored, MsgBuffer.Capacity);
        if (&area == &CurrentArea.Area) ReadCurrentAreaText(h, std::span(MsgBuffer.Text.data(), MsgBuffer.Capacity));
        else Lib.FIOREADMSGBUF(&h, &area, MsgBuffer.Text.data());
        const std::int32_t got = h.TextLen;
        // TextLen of the copy after the read, clamped to 0..Capacity, becomes the length. A header
        // without text leaves the buffer empty but still loaded.
        MsgBuffer.Length = static_cast<std::uint16_t>(std::clamp<std::int32_t>(got, 0, MsgBuffer.Capacity));
    }
    MsgBuffer.Loaded = true;
}

std::uint16_t CountLines() {
    const auto text = MsgBuffer.Bytes();
    std::uint16_t count = 0;
    // This stops counting when the caller hangs up or stops the output, so the count can be short.
    for (std::size_t pos = 0; pos < text.size() && ComCarrier() && OutputOn; pos = NextDisplayLine(text, pos).Next)
        ++count;
    return count;
}

void SetWritingTime(::MsgHeader& header) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    GetDate(y, mo, d);
    GetTime(h, mi);
    header.Written = LumaDateTime{static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo),
                                  static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(h),
                                  static_cast<std::uint8_t>(mi)};
}

}  // namespace node
