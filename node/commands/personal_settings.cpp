/*
 * Runs the utility-menu commands on the caller's record through User(). Each command takes its
 * value first from the words left on CommandLine (TakeWord, RestOfLine), and asks through AskLine,
 * WordOrAsk or AskSwitches only when the line is empty. After each question SettingsCallGoesOn
 * decides whether the answer still belongs to the caller; if it does not, the command returns with
 * the record unchanged by the rest. PersonalSettingsCommand maps command-word numbers to the
 * commands, and most changes are also written to the usage log.
 */
#include "node/commands/personal_settings.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/user_records.h"
#include "common/text_case.h"
#include "node/commands/choose_language.h"
#include "node/commands/menu_commands.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/files/protocols.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/command_words.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/support/number_routines.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"
#include "node/terminal/ansi_test.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/line_charset.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"

namespace node {
namespace {

::LocalUsr& User() { return *CurrentUserRecord(); }

// A line input with the shared options, the case mode set for this one prompt.
std::string AskLine(int text, std::string_view present, std::uint8_t maxLength, std::uint16_t help,
                    std::uint8_t caseMode) {
    // A copy, so the case mode set here lasts for this one prompt.
    InputOptions o = SharedInput;
    o.CaseMode = caseMode;  // the shared options keep theirs
    return ComReadLine(SystemText(text), present, maxLength, help, o);
}

// Asks with text n (GetCom) when the command line holds no further word; the next
// word then comes from the answer.
std::string WordOrAsk(int text, std::uint16_t help) {
    // A word already waiting is the answer, and nothing is asked. An empty answer to the prompt
    // comes back as an empty string, which every caller treats as "keep".
    if (!Trim(CommandLine).empty()) return TakeWord();
    GetCom(SystemText(text), help);
    return TakeWord();
}

// One bit of a switch setting: its prompt and help.
struct SwitchBit {
    std::uint8_t Bit;
    int Prompt;
    std::uint16_t Help;
};

// Sets, clears or keeps each bit by the next word of the command line, or by one key
// when the line has no more words; the heading comes before the first question.
void AskSwitches(std::uint8_t& field, std::span<const SwitchBit> bits, int heading) {
    // headed makes the blank line and heading appear once, before the first question asked. When
    // every bit is answered from the command line, nothing at all is printed.
    bool headed = false;
    for (const SwitchBit& b : bits) {
        // With two words left on the line and three bits, the first two bits take those words and
        // only the third is asked.
        if (Trim(CommandLine).empty()) {
            if (!headed) {
                ComPrintLF();
                if (heading != 0) ComPrintln(SystemText(heading));
                headed = true;
            }
            // Text 40 is offered when the bit is set and text 41 when it is clear. The first
            // character of the offered text is the default key, so Enter keeps the bit as it is.
            const std::string choices = SystemText((field & b.Bit) != 0 ? 40 : 41);
            const char key = ComReadKey(SystemText(b.Prompt), FirstChar(choices), choices, b.Help);
            // Bits already handled keep their new values; the rest stay as they were.
            if (!SettingsCallGoesOn()) return;
            // The key is put back on the command line so that both paths read it through TakeWord
            // below.
            CommandLine = std::string(1, key);
        }
        const std::string answer = TakeWord();
        if (answer.empty()) continue;
        // Matching character 1 of text 40 sets the bit, and word 990 clears it. Any other answer
        // leaves the bit as it was.
        if (UpCase(answer[0]) == UpCase(SystemTextChar(40, 1))) {
            field = static_cast<std::uint8_t>(field | b.Bit);
        } else if (IsCommandWord(answer, 990)) {
            field = static_cast<std::uint8_t>(field & ~b.Bit);
        }
    }
    if (headed) ComPrintLF();
}

// Menus, bulletins and messages, asked in this order (clear-screen and graphics).
constexpr std::array<SwitchBit, 3> ScreenBits{{{SCREEN_MENUS, TextNo(71), HelpNo(71)},
                                               {SCREEN_BULLETINS, TextNo(72), HelpNo(71)},
                                               {SCREEN_MESSAGES, TextNo(73), HelpNo(71)}}};

// Entries start at columns 1, 27 and 53, three to a row.
constexpr int ProtocolColumn = 26;
constexpr int ProtocolsPerRow = 3;

void ListProtocols() {
    ComPrintLF();
    ComPrintln(SystemText(92));
    ComPrintLF();
    int inRow = 0;
    int column = 1;
    // Protocol records are read by RecNo from 0 until ReadProtocol fails.
    for (ProtocolCfg p{}; ReadProtocol(p); ++p.RecNo) {
        if (inRow == 0) column = 1;
        std::string entry = InsertIdx(SystemText(93), p.Name.view(), "&2");
        entry = InsertIdx(entry, std::string(1, static_cast<char>(p.Letter)), "&1");
        ComPrint(entry);
        if (++inRow == ProtocolsPerRow) {
            ComPrintLF();
            inRow = 0;
            continue;
        }
        // The caller's column is counted here (the local console's may be another):
        // the next entry stands in its column, and never closer than one blank.
        column += static_cast<int>(StripAnsi(entry, 1024).size());
        const int right = std::max(inRow * ProtocolColumn - column, 1);
        // The count is sent as one byte, so the move is capped at 255.
        ComCurRight(static_cast<std::uint8_t>(std::min(right, 255)));
        column += right;
    }
    // Ends a row that has fewer than three entries.
    if (inRow != 0) ComPrintLF();
    ComPrintLF();
}

}  // namespace

// CallMustEnd set in CallWarnings counts as ended even while carrier is still up.
bool SettingsCallGoesOn() { return ComCarrier() && (CallWarnings & CallMustEnd) == 0; }

std::string RestOfLine() {
    std::string words;
    // Words are joined with single blanks, so "1  Main St" becomes "1 Main St". An empty line
    // gives an empty string.
    for (std::string w = TakeWord(); !w.empty(); w = TakeWord()) words += (words.empty() ? "" : " ") + w;
    return words;
}

void ShowSettings() {
    Trace("ZUtil.ShowSettings");
    // Run first so that CurrentProtocol matches the caller's protocol letter before its name is
    // printed.
    SelectProtocol();
    const ::LocalUsr& u = User();
    ComPrintLF();
    ComPrintln(SystemText(775));
    ComPrintln(SystemText(776));
    ComPrintln(SystemText(777) + u.Name.str());
    ComPrintln(SystemText(778) + u.City.str());
    ComPrintln(SystemText(779) + u.Address.str());
    ComPrintln(SystemText(780) + u.PostCode.str());
    ComPrintln(SystemText(781) + u.HomePhone.str());
    ComPrintln(SystemText(782) + u.WorkPhone.str());
    ComPrintln(SystemText(783) + SystemText(799));
    ComPrint(SystemText(784));
    // Only the values 0 to 3 have a text. Any other value, including higher bits, prints just the
    // line end.
    switch (u.TermFlags) {
        case 0: ComPrintln(SystemText(791)); break;
        case 1: ComPrintln(SystemText(792)); break;
        case 2: ComPrintln(SystemText(793)); break;
        case 3: ComPrintln(SystemText(794)); break;
        default: ComPrintLF(); break;
    }
    ComPrint(SystemText(225));
    // Without the IBM flag the plain-ASCII text is shown. With it, the text depends on whether the
    // line now runs UTF-8, and text 229 follows unless the chosen set is CP437 or UTF-8.
    if (!(u.TermFlags & TERM_IBM_CHARS)) {
        ComPrintln(SystemText(228));
    } else {
        ComPrint(SystemText(CurrentCharset == LineCharset::Utf8 ? 227 : 226));
        ComPrintln(u.CharSet == CHARSET_CP437 || u.CharSet == CHARSET_UTF8 ? std::string() : SystemText(229));
    }
    ComPrintln(SystemText(785) + IntToStr(u.ScreenLines));
    ComPrintln(SystemText(786) + CurrentProtocol.Name.str());
    ComPrintLF();
}

void ChangeAddress() {
    Trace("ZUtil.ChangeAddress");
    ::LocalUsr& u = User();
    // "Ad 1 Main St": the words after the command are the street address.
    const std::string given = RestOfLine();
    // The quick form sets only the street address: its first 30 characters in name case. City and
    // post code are left alone.
    if (!given.empty()) {
        u.Address = luma::NiceCase(given.substr(0, 30));
        WriteLog("Changed address.");
        return;
    }
    ComPrintLF();
    if (!ComFlagSet(AnsiOn)) ComPrintln(SystemText(10));
    // City takes up to 12 characters and address and post code up to 30 each. Nothing is stored
    // until all three answers are in, so a call that ends midway keeps the old address.
    const std::string city = AskLine(TextNo(14), u.City.view(), 12, HelpNo(14), CaseName);
    if (!SettingsCallGoesOn()) return;
    if (!ComFlagSet(AnsiOn)) ComPrintln(SystemText(15));
    const std::string address = AskLine(TextNo(16), u.Address.view(), 30, HelpNo(16), CaseName);
    if (!SettingsCallGoesOn()) return;
    const std::string postCode = AskLine(TextNo(17), u.PostCode.view(), 30, HelpNo(17), CaseName);
    if (!SettingsCallGoesOn()) return;
    u.City = CallerText(city);
    u.Address = address;
    u.PostCode = postCode;
    WriteLog("Changed address.");
    ComPrintLF();
}

void ChangePhones() {
    Trace("ZUtil.ChangePhones");
    ::LocalUsr& u = User();
    // "Ph 555 1234": the words after the command are the home phone number.
    const std::string given = RestOfLine();
    if (!given.empty()) {
        // The quick form sets only the home phone, cut to 16 characters.
        u.HomePhone = given.substr(0, 16);
        WriteLog("Changed phone numbers.");
        return;
    }
    ComPrintLF();
    if (!ComFlagSet(AnsiOn)) ComPrintln(SystemText(18));
    const std::string home = AskLine(TextNo(19), u.HomePhone.view(), 16, HelpNo(19), SharedInput.CaseMode);
    if (!SettingsCallGoesOn()) return;
    const std::string work = AskLine(TextNo(20), u.WorkPhone.view(), 16, HelpNo(20), SharedInput.CaseMode);
    if (!SettingsCallGoesOn()) return;
    // Both numbers are stored together, after the second answer.
    u.HomePhone = home;
    u.WorkPhone = work;
    WriteLog("Changed phone numbers.");
    ComPrintLF();
}

void ChangeScreenSize() {
    Trace("ZUtil.ChangeScreenSize");
    std::string value = TakeWord();
    if (value.empty()) {
        ComPrintLF();
        value = AskLine(TextNo(50), IntToStr(User().ScreenLines), 2, HelpNo(50), SharedInput.CaseMode);
        ComPrintLF();
        // When the call has ended, the typed size is dropped and the old one stays.
        if (!SettingsCallGoesOn()) return;
    }
    // The record holds one byte: larger numbers are the largest page there is.
    const std::int32_t lines = std::clamp<std::int32_t>(StrToInt(value), 0, 255);
    User().ScreenLines = static_cast<std::uint8_t>(lines);
    // The new length takes effect at once. LineCount is reset so that the next page pause counts
    // from here.
    UseScreenLength(User().ScreenLines);
    LineCount = 0;
    WriteLog("Changed screen size.");
}

void ToggleBackground() {
    ::LocalUsr& u = User();
    if (u.StatusFlags & USRSTAT_BACKGROUND) {
        u.StatusFlags = static_cast<std::uint8_t>(u.StatusFlags & ~USRSTAT_BACKGROUND);
        WriteLog("Background tasks disabled.");
        ComPrintln(SystemText(91));
    } else {
        u.StatusFlags = static_cast<std::uint8_t>(u.StatusFlags | USRSTAT_BACKGROUND);
        WriteLog("Background tasks enabled.");
        ComPrintln(SystemText(90));
    }
}

void ToggleAnsi() {
    Trace("ZUtil.ToggleAnsi");
    ::LocalUsr& u = User();
    if (u.TermFlags & TERM_ANSI) {
        u.TermFlags = static_cast<std::uint8_t>(u.TermFlags & ~TERM_ANSI);
        SetComFlag(AnsiOn, false);
        ComPrintln(SystemText(61));
        WriteLog("ANSI graphics off.");
    } else if (AnsiTest()) {
        u.TermFlags = static_cast<std::uint8_t>(u.TermFlags | TERM_ANSI);
        SetComFlag(AnsiOn, true);
        ComPrintln(SystemText(60));
        WriteLog("ANSI graphics on.");
    } else {
        ComPrintln(SystemText(59));
    }
}

void ChooseCharacters() {
    Trace("ZUtil.ChooseCharacters");
    ::LocalUsr& u = User();
    // The answer letters C, U, A and D of the language, in that order.
    const std::string letters = luma::UpCase(SystemText(230));
    const std::string answer = luma::UpCase(WordOrAsk(TextNo(222), HelpNo(222)));
    // Only a one-character answer is taken. An empty answer or a longer word changes nothing.
    if (answer.size() != 1) return;
    const std::size_t choice = letters.find(answer[0]);
    // Letters past the fourth in text 230 are ignored, so the index always falls within kChoices.
    if (choice == std::string::npos || choice > 3) return;
    static constexpr std::uint8_t kChoices[] = {CHARSET_CP437, CHARSET_UTF8, CHARSET_ASCII, CHARSET_DETECT};
    u.CharSet = kChoices[choice];
    // Only plain ASCII clears the IBM flag and the IBM translation. Code page 437, UTF-8 and
    // detect all set them, before ApplyCharsetChoice applies the set itself.
    if (u.CharSet == CHARSET_ASCII) {
        u.TermFlags = static_cast<std::uint8_t>(u.TermFlags & ~TERM_IBM_CHARS);
        InAscii();
        OutAscII();
    } else {
        u.TermFlags = static_cast<std::uint8_t>(u.TermFlags | TERM_IBM_CHARS);
        InExtended();
        OutIBM();
    }
    ApplyCharsetChoice(u.CharSet);
    switch (u.CharSet) {
        case CHARSET_CP437:
            ComPrintln(SystemText(62));
            WriteLog("IBM extended ASCII on.");
            break;
        case CHARSET_UTF8:
            ComPrintln(SystemText(223));
            WriteLog("Characters sent as UTF-8.");
            break;
        case CHARSET_ASCII:
            ComPrintln(SystemText(63));
            WriteLog("IBM extended ASCII off.");
            break;
        default:
            ComPrintln(SystemText(224));
            WriteLog("Characters follow the terminal.");
            break;
    }
}

void ChangeClearFlags() { AskSwitches(User().ClearFlags, ScreenBits, TextNo(70)); }

void ChangeGraphicsFlags() { AskSwitches(User().GraphicsFlags, ScreenBits, TextNo(79)); }

void ChangeLogonFlags() {
    // Heading 0 makes AskSwitches print only the blank lines, with no heading text.
    static constexpr std::array<SwitchBit, 2> bits{{{LOGON_SHOW_NEW_AREAS, TextNo(220), HelpNo(220)},
                                                    {LOGON_SHOW_ADDRESS, TextNo(221), HelpNo(221)}}};
    AskSwitches(User().LogonFlags, bits, 0);
}

void ChangeProtocol() {
    Trace("ZUtil.ChangeProtocol");
    // The list is shown only when nothing is given on the command line, so "P Z" selects without
    // listing.
    if (Trim(CommandLine).empty()) ListProtocols();
    const std::string choice = luma::UpCase(WordOrAsk(TextNo(83), HelpNo(83)));
    if (choice.size() != 1) return;
    for (ProtocolCfg p{}; ReadProtocol(p); ++p.RecNo) {
        // The record's letter is compared with the upper-cased answer. When no record matches,
        // nothing changes and nothing is printed.
        if (static_cast<char>(p.Letter) != choice[0]) continue;
        User().ProtocolLetter = p.Letter;
        // Called again so that CurrentProtocol follows the new letter.
        SelectProtocol();
        ComPrintln(InsertIdx(SystemText(84), p.Name.view(), "&&"));
        WriteLog("Changed file protocol to " + p.Name.str());
        return;
    }
}

void ChangeArchiveFormat() {
    Trace("ZUtil.ChangeArchiveFormat");
    if (Trim(CommandLine).empty())
        ComShowFile(SystemPaths.MenusDir.str() + "/ARCLIST." + std::string(1, UserLanguage()));
    const std::string answer = WordOrAsk(TextNo(78), HelpNo(78));
    // No answer (Enter alone, or the caller gone) keeps the format.
    if (answer.empty()) return;
    std::uint8_t format = ARC_NONE;
    switch (UpCase(answer[0])) {
        case 'Z': format = ARC_ZIP; break;
        case 'A': format = ARC_ARC; break;
        case 'L': format = ARC_LHA; break;
        case 'J': format = ARC_ARJ; break;
        default: break;
    }
    // Any letter other than Z, A, L or J sets ARC_NONE.
    User().ArcFormat = format;
}

bool PersonalSettingsCommand(const std::string& word) {
    static constexpr std::array<std::pair<int, void (*)()>, 14> commands{{
        {930, ShowSettings},
        {931, ChangeAddress},
        {932, ChangePhones},
        {933, ChangeScreenSize},
        {902, ToggleBackground},
        {934, ToggleAnsi},
        {935, ChooseCharacters},
        {936, ChangePassword},
        {937, ChangeClearFlags},
        {947, ChangeGraphicsFlags},
        {913, ChangeLogonFlags},
        {955, ChangeProtocol},
        {964, ChangeArchiveFormat},
        {976, ChangeUserName},
    }};
    // The first table entry whose word matches runs, and its result ends the search.
    for (const auto& [code, run] : commands) {
        if (!IsCommandWord(word, code)) continue;
        run();
        return true;
    }
    if (IsCommandWord(word, 938)) {
        // The language command receives the rest of the command line as its argument.
        ChooseLanguage(CommandLine);
        return true;
    }
    return false;
}

}  // namespace node
