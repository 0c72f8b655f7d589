// The message buffer: one per process, the copy of the header and the text of the
// message being shown or written.  The editors work in it; the display rule that
// breaks the text into lines lives here too, so that the display, the line count,
// the quoting and the full-screen editor break lines the same way.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/pstring.h"

namespace node {

inline constexpr std::size_t MsgTextCapacity = 65520;
inline constexpr std::size_t DisplayWidth = 78;  // characters of one display line
inline constexpr int EditRows = 19;              // text rows of the full-screen editor

// What the buffer holds: a new message, a reply, or a text already loaded (a change).
enum MessageMode : std::uint8_t { ModeNew = 0, ModeReply = 1, ModeLoaded = 2 };

#pragma pack(push, 1)
// One row of the full-screen editor's screen: where it starts in the text and what it shows.
struct ScreenRow {
    std::uint16_t Start;
    PString<79> Chars;
};
#pragma pack(pop)
static_assert(sizeof(ScreenRow) == 82);
using ScreenTable = std::array<ScreenRow, EditRows>;
static_assert(sizeof(ScreenTable) == 1558);

struct MessageBuffer {
    std::uint8_t Mode = ModeNew;
    ::MsgHeader Header{};
    std::uint16_t Length = 0;
    std::array<std::uint8_t, MsgTextCapacity> Text{};
    bool InsertMode = true;
    bool Loaded = false;
    std::uint16_t EditPos = 0;
    std::int32_t HeaderRecNo = -1;
    std::uint16_t Capacity = MsgTextCapacity;
    std::uint8_t CursorCol = 1;  // 1..79
    std::uint8_t CursorRow = 1;  // 1..19
    ScreenTable Screen{};
    ScreenTable PrevScreen{};

    std::span<const std::uint8_t> Bytes() const { return {Text.data(), Length}; }
    std::string_view View() const { return {reinterpret_cast<const char*>(Text.data()), Length}; }
    // Replaces the text (cut to the capacity).
    void SetText(std::string_view text);
    // Inserts one character at offset at; false when the buffer is full.
    bool Insert(std::size_t at, std::uint8_t c);
    // Removes count characters from offset at (what there is of them).
    void Erase(std::size_t at, std::size_t count);
};

// The node's message buffer.
extern MessageBuffer MsgBuffer;

// One display line: Length characters from Start; the next line starts at Next.
struct DisplayLine {
    std::size_t Start = 0;
    std::size_t Length = 0;
    std::size_t Next = 0;
};

// The display line that starts at pos: it ends at a CR, at the end of the text, or
// after 78 characters, broken after the last space within them (the space is not
// shown), or cut hard at 78 when there is none.
DisplayLine NextDisplayLine(std::span<const std::uint8_t> text, std::size_t pos);
inline DisplayLine NextDisplayLine(std::string_view text, std::size_t pos) {
    return NextDisplayLine(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), pos);
}

// The display lines of a text.
std::size_t CountDisplayLines(std::span<const std::uint8_t> text);

// A display line is quoted when its third character is the quote bar.
inline constexpr std::uint8_t QuoteBar = 0xB3;
bool IsQuotedLine(std::span<const std::uint8_t> text, const DisplayLine& line);

// Copies a header into the buffer: its record number remembered, no text, not loaded.
void LoadHeader(const ::MsgHeader& header);
// Reads the text of the buffer's header from area's message base; loaded := true.
void LoadText(::AreaCfg& area);
// The number of display lines of the buffer's text; stops early like the display
// when the caller has gone or the output was stopped.
std::uint16_t CountLines();
// The current date and time into the header's writing time.
void SetWritingTime(::MsgHeader& header);

}  // namespace node
