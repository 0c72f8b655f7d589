/*
 * Builds the lines of a file-list entry from numbered texts whose &-markers take the name, time,
 * date, size and count columns. The tens of the form number pick the text pair through PairBase,
 * and its units pick the line; ListLineText returns one line as text and FormatListLine prints one
 * or both.
 */
#include "node/fileareas/list_lines.h"

#include "common/text_insert.h"
#include "node/control/node_state.h"
#include "node/global/system_texts.h"
#include "node/support/calendar_words.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_state.h"

namespace node {

namespace {

// Forms 1 to 5 give 0, 11 to 15 give 10, and 21 to 25 give 20; the rest of the form number is the
// kind.
int PairBase(int form) { return form >= 20 ? 20 : form >= 10 ? 10 : 0; }

int TextOf(int form, int line) {
    switch (PairBase(form)) {
    case 10: return line == 1 ? TextNo(641) : TextNo(642);
    case 20: return line == 1 ? TextNo(643) : TextNo(644);
    default: return line == 1 ? TextNo(633) : TextNo(634);
    }
}

std::string Two(int n) { return IntToStr(n, 2); }

std::string Line1(const ::DirEntry& e, int form) {
    std::string t = InsertIdx(SystemText(TextOf(form, 1)), PadRight(e.FileName.str(), 16), "&n");
    const int kind = form - PairBase(form);
    std::string time;
    if (kind == 4) time = (e.EntryFlags & DIRENTRY_DELETED) ? "DEL" : "   ";
    else time = TransferTimeColumn(e.FileSize, Link.ConnectSpeed);
    return InsertIdx(t, time, "&t");
}

std::string Line2(const ::DirEntry& e, int form) {
    const std::string date = Two(e.Uploaded.Day) + "-" + Two(e.Uploaded.Month) + "-" + IntToStr(e.Uploaded.Year, 4);
    std::string t = InsertIdx(SystemText(TextOf(form, 2)), date, "&t");
    t = InsertIdx(t, SizeColumn(e.FileSize), "&s");
    // Download counts above 999 show as 999 to fit three places.
    const std::int32_t count = e.DownloadCount < 1000 ? e.DownloadCount : 999;
    return InsertIdx(t, PadLeft(IntToStr(count), 3), "&c");
}

}  // namespace

std::string TransferTimeColumn(std::int32_t size, std::uint16_t speed) {
    if (speed <= 1) return SystemText(638).substr(0, 4);
    // The size is widened to 64 bits so size x 10 cannot overflow. For example, 1,000,000 bytes at
    // speed 2400 give 4166 seconds, which is 69 minutes, so the hours branch shows "1" and the
    // hour word's first letter.
    const std::int32_t seconds = static_cast<std::int32_t>(static_cast<std::int64_t>(size) * 10 / speed);
    const auto& units = CalendarWords().UnitWords;
    auto unit = [&](int k) { return units[k].empty() ? std::string() : units[k].substr(0, 1); };
    std::string text;
    if (seconds < 60) text = IntToStr(seconds) + unit(0);
    else if (seconds / 60 < 60) text = IntToStr(seconds / 60) + unit(1);
    else text = IntToStr(seconds / 3600) + unit(2);
    // Hours above 99 lose their unit letter to the three-place cut.
    return PadLeft(text, 3).substr(0, 3);
}

std::string SizeColumn(std::int32_t size) {
    std::string text;
    if (size < 1024) text = IntToStr(size);
    else if (size / 1024 < 1000) text = IntToStr(size / 1024) + "K";
    else text = IntToStr(size / 1024 / 1024) + "M";
    return PadLeft(text.substr(0, 4), 4);
}

std::string ListLineText(const ::DirEntry& entry, int form) {
    switch (form - PairBase(form)) {
    case 1: return Line1(entry, form) + CallerText(entry.Desc1.view());
    case 2: return Line2(entry, form) + CallerText(entry.Desc2.view());
    case 4: return Line1(entry, form);
    case 5: return Line2(entry, form);
    default: return {};
    }
}

void FormatListLine(const ::DirEntry& entry, int form) {
    const int kind = form - PairBase(form);
    if (kind == 1 || kind == 3) ComPrintln(ListLineText(entry, PairBase(form) + 1));
    if (kind == 2 || (kind == 3 && OutputOn)) ComPrintln(ListLineText(entry, PairBase(form) + 2));
}

}  // namespace node
