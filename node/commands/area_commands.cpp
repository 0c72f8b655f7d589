#include "node/commands/area_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/text_case.h"
#include "common/text_insert.h"
#include "common/user_records.h"
#include "node/commands/menu.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/area_files.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "node/files/scratch_pad.h"
#include "node/files/usage_log.h"
#include "node/global/command_files.h"
#include "node/global/command_input.h"
#include "node/global/door_params.h"
#include "node/global/graphics_switches.h"
#include "node/global/header_lines.h"
#include "node/global/message_numbers.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/scripts/run_script.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

constexpr const char* AreaCommandFile = "AREA.CMD";
constexpr std::size_t NameWidth = 30;
constexpr std::size_t HeaderNameWidth = 40;

std::string Language() { return std::string(1, UserLanguage()); }

bool Carrier() { return !ComFlagSet(RemoteOn) || ComCarrier(); }

// The next word of the command line, upper-cased; asked for after the area list
// screen when the line holds none.
std::string AreaWord() {
    std::string word = TakeWord();
    if (word.empty()) {
        if (CurrentUserRecord()->ClearFlags & SCREEN_MENUS) ComClrScr();
        MenusGraph();
        ComShowFile(SystemPaths.BulletsDir.str() + "/AREALIST." + Language());
        GlobalGraph();
        GetCom(SystemText(770), HelpNo(770));
        word = TakeWord();
    }
    return luma::UpCase(word);
}

// The door parameter words, then the area's code: what AREA.CMD finds as $1 to $5.
std::vector<std::string> AreaCommandArgs(const ::AreaCfg& area) {
    std::vector<std::string> args = DoorParamWords();
    args.push_back(area.AreaCode.str());
    return args;
}

// An external area: its program runs with the caller's line; the caller stays in
// the area he came from.
void OpenExternalArea(std::int32_t cameFrom) {
    if (FileExists(AreaCommandFile)) RunCommandFile(AreaCommandFile, AreaCommandArgs(CurrentArea.Area));
    else WriteLog("AREA.CMD not found, unable to open external area!");
    SelectAreaNo(cameFrom);
}

// A menu the caller keeps only with rights of the new area: else the main menu.
void CheckMenuRights() {
    if (CurrentMenu == 'F' && !HaveRight(2) && !HaveRight(3)) CurrentMenu = 'M';
    if (CurrentMenu == '$' && !HaveRight(6) && !HaveRight(5)) CurrentMenu = 'M';
}

// Counts, marks, the area's script and the read position of a new current area.
void EnterNewArea() {
    ScanArea(CurrentArea.High, CurrentArea.New, CurrentArea.ToMe, true);
    RunScript("A!SELECT." + Language());
    ReadFromLastRead();
}

std::string HeaderName(const std::string& name) { return luma::NiceCase(name).substr(0, HeaderNameWidth); }

// A number answer for ViewArea: the next word, else asked with text (default shown).
std::int32_t RangeEnd(int text, std::uint16_t help, std::int32_t shown) {
    if (TakeWord().empty()) {
        GetCom(InsertIdx(SystemText(text), IntToStr(shown), "&&"), help);
        TakeWord();
    }
    return CurrentWord.empty() ? shown : StrToInt(CurrentWord);
}

}  // namespace

void ReadFromLastRead() { CurrentFromLastRead(); }

void Select() {
    Trace("Main.Select");
    const std::string word = AreaWord();
    if (word.empty()) return;
    const std::int32_t cameFrom = CurrentArea.Area.RecNo;
    if (!FindAreaName(word + "*")) {
        ComPrintln(SystemText(771));
        return;
    }
    if (!HaveRight(0)) {
        SelectAreaNo(cameFrom);
        return;
    }
    if (CurrentArea.Area.AreaFlags & AREAFLAG_EXTERNAL) {
        OpenExternalArea(cameFrom);
        return;
    }
    CurrentArea.Reg.RegFlags |= REGFLAG_MEMBER;
    SaveAreaReg();
    CheckMenuRights();
    EnterNewArea();
}

void ResignFromArea() {
    Trace("Main.ResignFromArea");
    if ((CurrentArea.Area.AreaFlags & AREAFLAG_MAY_RESIGN) == 0) {
        ComPrintln(InsertIdx(SystemText(151), CurrentArea.Area.Name.view(), "&&"));
        return;
    }
    CurrentArea.Reg.RegFlags &= static_cast<std::uint8_t>(~REGFLAG_MEMBER);
    SelectAreaNo(0);  // writes the changed registration of the area being left
    EnterNewArea();
}

void ShowHeaderLines(std::int32_t n, const ::MsgHeader& h) {
    const HeaderNames names = ResolveNames(h);
    std::string line = InsertIdx(SystemText(353), IntToStr(n), "&1");
    line = InsertIdx(line, HeaderName(names.From), "&2");
    ComPrintln(InsertIdx(line, HeaderName(names.To), "&3"));
    ComPrintln(InsertIdx(SystemText(354), CallerText(h.Subject.view()), "&1"));
}

void ViewArea() {
    Trace("Main.ViewArea");
    const std::int32_t firstStored = FirstMessage();
    const std::int32_t lastStored = LastMessage();
    const std::int32_t first = RangeEnd(TextNo(479), HelpNo(479), firstStored);
    if (first <= 0) return;
    const std::int32_t last = RangeEnd(TextNo(480), HelpNo(480), lastStored);
    // Numbers beyond the area's ends exist nowhere: the walk stays within them.
    const std::int32_t from = std::max(first, firstStored);
    const std::int32_t to = std::min(last, lastStored);
    for (std::int32_t n = from; n <= to && n > 0; ++n) {
        ::MsgHeader h{};
        if (FindReadableMsg(n, h)) ShowHeaderLines(n, h);
        if (!OutputOn || !Carrier() || n == INT32_MAX) break;
    }
}

void ListAreaTypes() {
    ScratchLine("List: Area type-listing");
    ScratchLine("");
    ::AreaCfg area{};
    for (std::int32_t i = 0; ReadArea(area, i); ++i) {
        ::UsrAreaReg reg{};
        Lib.FIOREADUSRAREAREG(&reg, &area, CurrentUserRecNo);
        if (!Lib.USRHAVEACCESS(0, &area, &reg, CurrentUserRecord())) continue;
        std::string line = PadRight(area.Name.view(), NameWidth);
        line += (reg.RegFlags & REGFLAG_MEMBER) ? "     (member): " : " (non-member): ";
        const std::uint8_t f = area.AreaFlags;
        if ((f & AREAFLAG_PRIVATE) && (f & AREAFLAG_PUBLIC)) line += "Public/Private";
        else if (f & AREAFLAG_PRIVATE) line += "Private";
        else line += "Public";
        if (f & AREAFLAG_TARNNET) line += ", TarnNet";
        if (area.FileCode.view() == area.AreaCode.view()) line += ", Files";
        if (area.DoorCode.view() == area.AreaCode.view()) line += ", Doors";
        ScratchLine(line);
    }
    ScratchLine("");
}

}  // namespace node
