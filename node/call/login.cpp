#include "node/call/login.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "common/text_case.h"
#include "common/text_insert.h"
#include "common/user_records.h"
#include "node/call/connect.h"
#include "node/call/password_delay.h"
#include "node/commands/choose_language.h"
#include "node/commands/show_areas.h"
#include "node/commands/comment.h"
#include "node/commands/menu.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/user_password.h"
#include "node/files/config_access.h"
#include "node/files/current_area.h"
#include "node/files/last_read.h"
#include "node/files/caller_history.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/global/graphics_switches.h"
#include "node/global/header_lines.h"
#include "node/global/system_messages.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_name.h"
#include "node/scripts/run_script.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/input_history.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/key_source.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"
#include "platform/stop_request.h"

namespace node {

namespace {

constexpr int MaxNamePrompts = 15;
constexpr int MaxBadAnswers = 5;
constexpr int MaxPasswordTries = 3;

::LocalUsr& User() { return *CurrentUserRecord(); }

std::string LanguageLetter() {
    const char l = static_cast<char>(User().Language);
    return std::string(1, l >= 'A' && l <= 'Z' ? l : 'E');
}

bool IsSysop() { return luma::UpCase(User().Name.view()) == luma::UpCase(MainCfg.SysOpName.view()); }

bool FirstArgIsInit() { return !CommandArgs.empty() && CommandArgs[0] == "/INIT"; }

bool Carrier() { return !ComFlagSet(RemoteOn) || ComCarrier(); }

InputOptions NameInput() {
    InputOptions o = SharedInput;
    o.CaseMode = CaseName;
    o.Mask = 0;
    o.TimeChecks = TimeChecksIdleOnly;
    o.MinWords = 1;
    return o;
}

InputOptions PasswordInput() {
    InputOptions o = SharedInput;
    o.CaseMode = CaseUpper;
    o.Mask = '*';
    o.TimeChecks = TimeChecksIdleOnly;
    o.MinWords = 1;
    o.MaxWords = 1;
    return o;
}

InputOptions FieldInput() {
    InputOptions o = SharedInput;
    o.CaseMode = CaseName;
    o.Mask = 0;
    o.MaxWords = 255;
    return o;
}

std::string WithName(int text, std::string_view insertion) {
    std::string t = SystemText(text);
    const std::size_t at = t.find("&&");
    if (at != std::string::npos) t.replace(at, 2, insertion);
    return t;
}

int Today() {
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    return d;
}

// Writes the user's record: appended when CurrentUserRecNo is -1.  A rewrite the
// library could not do (it answers -1 and logs why) keeps the caller's record number.
void WriteUser() {
    LumaLong rec = CurrentUserRecNo;
    Lib.FIOWRITELOCALUSR(CurrentUserRecord(), &rec);
    if (rec >= 0 || CurrentUserRecNo < 0) CurrentUserRecNo = rec;
}

enum class PasswordEnd { Right, Wrong, Gone };

void WaitWhileCallGoesOn(std::uint32_t ms) {
    const std::uint32_t start = MsClock();
    for (std::uint32_t spent = 0; CallGoesOn() && spent < ms; spent = MsSince(start))
        Sleep(std::min<std::uint32_t>(100, ms - spent));
}

// The password loop: three tries, then the comment offer.
PasswordEnd PasswordLoop(int& failures) {
    for (;;) {
        if (IsSysop()) User().AccessLevel = 15;
        if (failures == MaxPasswordTries) {
            InputOptions o = FieldInput();
            o.TimeChecks = TimeChecksIdleOnly;
            const std::string answer = ComReadLine(SystemText(451), "", 1, HelpNo(451), o);
            if (!answer.empty() && UpCase(answer[0]) == UpCase(SystemTextChar(453, 1))) {
                Comment(SystemText(452));
            }
            return PasswordEnd::Wrong;
        }
        std::string typed;
        if (!Handshake.HandshakePassword.empty()) {
            typed = Handshake.HandshakePassword.str();
            Handshake.HandshakePassword = "";
        } else {
            typed = ComReadLine(SystemText(8), "", 12, HelpNo(8), PasswordInput());
        }
        typed = luma::UpCase(typed);
        if (!CallGoesOn()) return PasswordEnd::Gone;
        // After repeated failures for this name or from this address, every answer
        // waits (a right one too, so the wait tells nothing).
        const std::string from = ComFlagSet(RemoteOn) ? PortPeerAddress() : std::string();
        WaitWhileCallGoesOn(PasswordDelayMs(User().Name.str(), from));
        if (!CallGoesOn()) return PasswordEnd::Gone;
        const PasswordCheck check = CheckUserPassword(CurrentUser, typed);
        if (check == PasswordCheck::RightAndHashed && CurrentUserRecNo >= 0) WriteUser();
        if (check != PasswordCheck::Wrong) {
            NotePasswordSuccess(User().Name.str(), from);
            return PasswordEnd::Right;
        }
        NotePasswordFailure(User().Name.str(), from);
        ComPrintln(SystemText(9));
        ++failures;
        WriteLog("Wrong password entered by " + User().Name.str());
    }
}

// PostLogOn step 2: the area list when the caller wants it at login, else the mail
// box when there is mail for the caller in it, else area record 0.  Without a mail
// box the area stays, but the caller's own registration there is read.
void ChooseFirstArea() {
    ReadMailFirst = false;
    if (User().LogonFlags & LOGON_SHOW_NEW_AREAS) {
        ShowAreas(true);
        SelectAreaNo(0);
        OpenCurrentArea();
        return;
    }
    ::AreaCfg mailBox{};
    LumaStr code{};
    ToLumaStr("0MAI", code);
    if (Lib.FIOFINDAREACODE(&mailBox, code, 0)) {
        ::UsrAreaReg reg{};
        Lib.FIOREADUSRAREAREG(&reg, &mailBox, CurrentUserRecNo);
        LumaLong lastRead = reg.LastRead, high = 0, fresh = 0, toMe = 0;
        Lib.FIOREADMSGSTATUS(&mailBox, &lastRead, CurrentUserRecNo, &high, &fresh, &toMe);
        if (toMe > 0) {
            ComPrintLF();
            ComPrintln(SystemText(520));
            FindAreaCode("0MAI");
            // Offered at once: the session then begins with the first new message.
            const std::string choices = SystemText(40);
            const char answer = ComReadKey(SystemText(231), FirstChar(choices), choices, HelpNo(231));
            ReadMailFirst = Carrier() && UpCase(answer) == UpCase(SystemTextChar(40, 1));
        } else {
            SelectAreaNo(0);
        }
    }
    OpenCurrentArea();
}

// PostLogOn step 3: a caller with the sysop right in the current area is shown the
// sysop log when it holds anything, and may empty it.
void OfferSysopLog() {
    const std::string log = SysopLogFile();
    if (!HaveRight(6) || FileLength(log) <= 0) return;
    ComPrintLF();
    // The log holds what callers typed (names, cities): shown as it stands.
    ComShowFile(log, ShownText::Plain);
    ComPrintLF();
    const std::string choices = SystemText(41);
    const char answer = ComReadKey(SystemText(49), FirstChar(choices), choices, HelpNo(710));
    if (UpCase(answer) != UpCase(SystemTextChar(40, 1))) return;
    CreateEmpty(log);
    ComPrintln(SystemText(48));
}

}  // namespace

LumaDateTime NowStamp() {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    GetDate(y, mo, d);
    GetTime(h, mi);
    return LumaDateTime{static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d),
                        static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(mi)};
}

void RunEventScript(const std::string& name) { RunScript(name); }

void ResetCallState() {
    Activity = 0;
    ChatRequestNode = -1;
    NodeMsgPending = false;
    LastReadSaved = false;
    StartCallInput();
    ResetNameCaches();
}

namespace {

// The other node on which a caller of this name is on line now (a node whose process
// lives, see ReadAllStats), or -1.
int NodeWithCallerOnLine(const std::string& name) {
    const std::string wanted = luma::UpCase(name);
    const std::vector<NodeStat> all = ReadAllStats();
    for (std::size_t n = 0; n < all.size(); ++n) {
        if (static_cast<int>(n) == NodeNumber || all[n].Status < StatusInMenus) continue;
        if (luma::UpCase(all[n].UserName.view()) == wanted) return static_cast<int>(n);
    }
    return -1;
}

}  // namespace

bool LogOn() {
    Trace("ZMain.LogOn");
    int prompts = 0, failures = 0;
    std::string name;
    for (;;) {
        ++prompts;
        if (prompts >= MaxNamePrompts || failures >= MaxBadAnswers) return false;
        // The full table: the letters of the code page are letters of a name.
        InExtended();
        std::string given;
        if (!Handshake.HandshakeUser.empty()) {
            given = Handshake.HandshakeUser.str();
            Handshake.HandshakeUser = "";
        } else {
            (void)ComReadAll();
            given = ComReadLine(SystemText(0), "", 30, HelpNo(0), NameInput());
        }
        if (!CallGoesOn()) return false;
        if (Trim(given).empty()) continue;
        // Typed or sent by the caller's program, the name is taken in its one stored
        // form; control bytes and the board's own words are refused.
        if (!NormalUserName(given, name) || ReservedUserName(name)) {
            ComPrintln(SystemText(271));
            ++failures;
            name.clear();
            continue;
        }
        User().Name = name;
        InExtended();
        if (NameDenied(name)) {
            WriteLog("Username " + name + " not accepted!");
            WriteLog("$Username " + name + " not accepted!");
            RunEventScript("A!DNYUSR." + LanguageLetter());
            return false;
        }
        WriteLog("Login: " + name);
        LumaStr key{};
        key[0] = static_cast<unsigned char>(name.size());
        std::memcpy(key + 1, name.data(), name.size());
        LumaLong rec = -1;
        if (Lib.FIOFINDLOCALUSR(CurrentUserRecord(), key, &rec)) {
            CurrentUserRecNo = rec;
            GlobalGraph();
            if (!LoadLanguage(static_cast<char>(User().Language))) {
                User().Language = 'E';
                LoadLanguage('E');
            }
            ComPrintln(WithName(5, User().City.view()));
            if (User().LastCall.Day != Today()) User().MinutesLeft = User().DailyMinutes;
            if (User().MinutesLeft == 0 && !IsSysop()) {
                ComPrintln(SystemText(6));
                return false;
            }
            failures = 0;
            if (User().MinutesLeft == 0) User().MinutesLeft = User().DailyMinutes;
            if (PasswordLoop(failures) != PasswordEnd::Right) return false;
            // One caller, one session: two would each get the day's time and the
            // last logoff would write over the other's counters.
            if (const int other = NodeWithCallerOnLine(name); other >= 0) {
                ComPrintln(WithName(240, IntToStr(other)));
                WriteLog("Already on line on node " + IntToStr(other) + ": " + User().Name.str());
                WriteLog("$Login refused: " + User().Name.str() + " is already on line on node " + IntToStr(other));
                return false;
            }
            return true;
        }
        User().Name = name;
        ComPrintLF();
        if ((MainCfg.SystemFlags & SYSFLAG_NEW_USERS) == 0) return false;
        // Nobody registers as the sysop's look-alike: his name written otherwise than
        // the configuration has it (the blanks elsewhere, or none).
        if (IsSysopLookAlike(name)) {
            ComPrintln(SystemText(271));
            ++failures;
            name.clear();
            continue;
        }
        char answer = 'Y';
        if (!FirstArgIsInit()) {
            ComPrintln(WithName(2, name));
            ComPrint(SystemText(3));
            std::uint8_t k = 0;
            bool extended = false, warned = false;
            answer = 0;
            ResetActivityTime();
            while (CallGoesOn() && answer == 0) {
                if (ComGetKey(k, extended)) {
                    if (!extended) answer = static_cast<char>(k);
                    continue;
                }
                WaitForKeys(200);
                if (CheckInactivity(warned)) break;
                if (ComFlagSet(SysopBreak)) {
                    // The warning took the question's line: ask again.
                    SetComFlag(SysopBreak, false);
                    ComPrint(SystemText(3));
                }
            }
            if (!CallGoesOn()) return false;
            ComPrintLF();
        }
        if (answer == 'Y' || answer == 'y') {
            if (!Register()) return false;
            failures = 0;
            return PasswordLoop(failures) == PasswordEnd::Right;
        }
        if (answer == 'N' || answer == 'n') return false;
        ++failures;
        ComPrintLF();
        ComPrintLF();
        name.clear();
    }
}

bool Register() {
    Trace("ZMain.Register");
    const std::string name = User().Name.str();
    std::memset(&CurrentUser, 0, sizeof CurrentUser);
    User().Name = name;
    // The new caller's minutes count from here: the language prompt below watches the
    // time left, and a cleared record would have none.
    User().DailyMinutes = User().MinutesLeft = MainCfg.NewUserTime;
    ResetCallState();
    ComPrintLF();
    User().Language = 'E';
    LoadLanguage('E');
    std::string noWords;
    ChooseLanguage(noWords);
    if (!CallGoesOn()) return false;
    RunEventScript("B!REG." + LanguageLetter());

    ::LocalUsr& u = User();
    u.FirstCall = u.LastCall = NowStamp();
    u.DailyMinutes = u.MinutesLeft = MainCfg.NewUserTime;
    u.ProtocolLetter = 'Z';
    u.ScreenLines = 24;
    u.NewFilesDate = LumaDate{u.FirstCall.Year, u.FirstCall.Month, u.FirstCall.Day};
    u.StatusFlags = USRSTAT_AVAILABLE;
    u.GraphicsFlags = SCREEN_MENUS | SCREEN_MESSAGES | SCREEN_BULLETINS;
    u.TermFlags = TERM_IBM_CHARS | TERM_ANSI;
    u.AccessLevel = MainCfg.NewUserLevel;
    InExtended();
    OutIBM();
    LineCount = 1;

    for (;;) {
        if (!ComFlagSet(AnsiOn)) ComPrintln(SystemText(10));
        const std::string first = luma::UpCase(ComReadLine(SystemText(11), "", 12, HelpNo(11), PasswordInput()));
        if (!CallGoesOn()) return false;
        const std::string again = luma::UpCase(ComReadLine(SystemText(12), "", 12, HelpNo(12), PasswordInput()));
        if (!CallGoesOn()) return false;
        if (!first.empty() && first == again) {
            if (!SetUserPassword(CurrentUser, first)) return false;
            break;
        }
        ComPrintLF();
        ComPrintln(SystemText(13));
    }
    const InputOptions field = FieldInput();
    u.City = CallerText(ComReadLine(SystemText(14), "", 12, HelpNo(14), field));
    if (!CallGoesOn()) return false;
    if (!ComFlagSet(AnsiOn)) ComPrintln(SystemText(15));
    u.Address = ComReadLine(SystemText(16), "", 30, HelpNo(16), field);
    u.PostCode = ComReadLine(SystemText(17), "", 30, HelpNo(17), field);
    if (!CallGoesOn()) return false;
    if (!ComFlagSet(AnsiOn)) ComPrintln(SystemText(18));
    u.HomePhone = ComReadLine(SystemText(19), "", 16, HelpNo(19), field);
    u.WorkPhone = ComReadLine(SystemText(20), "", 16, HelpNo(20), field);
    if (!CallGoesOn()) return false;

    CurrentUserRecNo = -1;
    WriteUser();
    if (CurrentUserRecNo < 0) {
        WriteLog("$Unable to write the user register: " + SystemPaths.LocalUsrReg.str());
        return false;
    }
    WriteLog("Registered new user!");
    WriteLog("$New user: " + name + ", " + u.City.str());
    if (FirstArgIsInit() && NodeNumber == 0) {
        MainCfg.SysOpName = name;
        SaveConfig(NodeNumber, NodeCfg, MainCfg);
    }
    RunEventScript("A!REG." + LanguageLetter());
    return true;
}

void PostLogOn() {
    Trace("ZMain.PostLogOn");
    RunEventScript("I!LOGIN." + LanguageLetter());
    ComPrintLF();
    LineCount = 1;
    ChooseFirstArea();
    OfferSysopLog();
    RunEventScript("A!LOGIN." + LanguageLetter());
    ComPrintLF();
}

void LogOff(bool hangUp) {
    Trace("ZMain.LogOff");
    User().LastCall = NowStamp();
    CloseCurrentArea();  // its last-read number is saved
    if (CurrentUserRecNo >= 0) WriteUser();
    NodeStat stat{};
    if (ReadStat(stat, static_cast<std::uint8_t>(NodeNumber)) && Buffers.History) {
        stat.CallTime = SecondsOfDay();
        const LumaDateTime now = NowStamp();
        stat.CallDate = LumaDate{now.Year, now.Month, now.Day};
        AddCaller(*Buffers.History, stat);
    }
    if (LastReadSaved) {  // the message dump moved the last-read numbers: put them back
        RestoreLastRead();
        LastReadSaved = false;
    }
    RunEventScript("B!BYE." + LanguageLetter());
    WriteLog("  Time used: " + IntToStr(SecondsSince(LoginTime, SecondsOfDay()) / 60));
    WriteLog("Logout: " + User().Name.str() + " [" + User().HomePhone.str() + "]");
    const bool remote = ComFlagSet(RemoteOn) && NodeCfg.LoginType != 0 && hangUp;
    if (ComCarrier()) {
        ComWait2Sent();
        if (remote) ComSwapDTR();
    }
    LoadLanguage('E');
    InExtended();
    if (!plat::StopRequested()) Sleep(1000);  // a node asked to stop goes at once
    if (remote) {
        const std::uint32_t start = MsClock();
        while (ComCarrier() && MsSince(start) <= 10000) {
            ComSwapDTR();
            Sleep(500);
        }
    }
}

void Login() {
    Trace("ZMain.Login");
    const std::string nnn = NodeDigits(NodeNumber);
    CreateEmpty(SystemPaths.WorkTempFile.str());
    if (!MainCfg.ScratchPath.empty()) CreateEmpty(MainCfg.ScratchPath.str() + nnn);
    CreateEmpty(SystemPaths.NodeMsgBase.str() + nnn);
    LoginTime = SecondsOfDay();
    // How the last call ended, and what its caller did, is no business of this one,
    // and nothing typed in it reaches this one.
    ResetCallWarnings();
    Activity = 0;
    ForgetEarlierKeys();
    if (Connect()) {
        for (;;) {
            SharedInput.TimeChecks = 0;
            if (!LogOn()) break;
            // One more call in the caller's record; LogOff writes it back.
            ++User().TimesCalled;
            SendSysMsg(NMSG_LOGIN, User().Name.view());
            ResetCallState();
            SelectProtocol();
            History.Clear();
            UseScreenLength(User().ScreenLines);
            LineCount = 1;
            WriteStat(StatusInMenus);
            bool again = false;
            if (Carrier()) {
                PostLogOn();
                again = Menu(0);
            }
            WriteStat(StatusLoggingOff);
            SendSysMsg(NMSG_LOGOFF, User().Name.view());
            if (!Carrier()) WriteLog("CARRIER LOST!!!!");
            const std::int32_t minutes = SecondsSince(LoginTime, SecondsOfDay()) / 60;
            User().MinutesLeft = static_cast<std::uint16_t>(
                std::max<std::int32_t>(0, static_cast<std::int32_t>(User().MinutesLeft) - minutes));
            User().TotalMinutes += minutes;
            if (again && Carrier()) {
                // The caller logs in anew on the same line: the next login's time
                // counts from now.
                LogOff(false);
                LoginTime = SecondsOfDay();
                continue;
            }
            LogOff(true);
            break;
        }
    }
    WriteStat(StatusLoggingOff);
    std::memset(&CurrentUser, 0, sizeof CurrentUser);
    CurrentUserRecNo = -1;
    // The prompts of the sysop between calls are no part of the call that ended.
    ResetCallWarnings();
}

}  // namespace node
