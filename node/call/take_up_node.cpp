#include "node/call/take_up_node.h"
#include "node/fileareas/upload.h"

#include <cstring>
#include <string>

#include "common/config_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/call/login.h"
#include "node/call/modem_command.h"
#include "node/call/terminal_mode.h"
#include "node/call/timed_events.h"
#include "node/call/upgrade.h"
#include "node/call/work_folder.h"
#include "node/config/check_system.h"
#include "node/control/check_line.h"
#include "node/control/library_binding.h"
#include "node/control/luma_cmd.h"
#include "node/control/node_state.h"
#include "node/netmail/net_dispatch.h"
#include "node/netmail/net_session.h"
#include "node/files/area_files.h"
#include "node/files/config_access.h"
#include "node/files/current_area.h"
#include "node/files/board_file.h"
#include "node/files/caller_history.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/global/connect_speed.h"
#include "node/global/system_messages.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/waiting_screen.h"
#include "node/scripts/node_chat.h"
#include "node/scripts/text_macros.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/terminal_state.h"
#include "platform/console.h"
#include "platform/stop_request.h"

namespace node {
namespace {

constexpr std::int32_t RingWindow = 45;
constexpr std::int32_t RingGap = 5;
constexpr int InitPasses = 5;
constexpr int InitAttempts = 10;

const std::string& Arg(std::size_t i) {
    static const std::string none;
    return i < CommandArgs.size() ? CommandArgs[i] : none;
}

std::string LongDateNow() {
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    return FormatDate(y, m, d);
}

void Drain() { (void)ComReadAll(); }

void SendModem(const PString<30>& command) {
    if (!command.empty()) ComPutln(command.view());
}

// The link of a session without a modem speed of its own.
void LocalLink(std::uint16_t speed) {
    Link.ConnectSpeed = speed;
    Link.ErrorCorrected = 0;
}

void ClearCaller() {
    LocalLink(0);
    std::memset(&CurrentUser, 0, sizeof CurrentUser);
    CurrentUserRecNo = -1;
}

// The node's first moments: false when the node is not to be taken up.
bool StartupChecks() {
    ShowCheck("Checking: [New system version]");
    if (!UpgradeCheck()) return false;
    ShowCheck("Checking: [Read configuration]");
    LoadConfig(MainCfg, NodeCfg, NodeNumber);
    TakeUpWorkFolder();
    EnsureDir(SystemPaths.WorkDir.str());
    ExistsOrCreate(SysopLogFile());
    ExistsOrCreate(SystemPaths.NodeLogFile.str());
    EnsureBoardFile(SystemPaths.NodeStatFile.str());
    EnsureBoardFile(SystemPaths.LocalUsrReg.str());
    EnsureBoardFile(SystemPaths.LocalUsrIdx.str());
    ReadArea(CurrentArea.Area, 0);
    CheckSystem();
    RemoveStaleChatPipes();
    if (Buffers.History) CreateHistory(*Buffers.History, SystemPaths.MainDir.str() + "/PREUSERS.LST");
    if (Arg(0) == "/I" || Arg(0) == "/E") {
        ClearCheck();
        NetDispatch(Arg(1), Arg(2), Arg(0)[1]);
        return false;
    }
    ShowCheck("Checking: [Reading language]");
    ConnectTextAndKeyLayers();
    ConnectNodeMessages();
    ConnectAutoReceive();
    ConnectTextMacros();
    LoadLanguage('E');
    ShowCheck("Checking: [Take up system]   ");
    NodeStat stat{};
    if (ReadStat(stat, static_cast<std::uint8_t>(NodeNumber)) && stat.Status > StatusEvent) {
        ClearCheck();
        StartupLine("");
        StartupLine("Node already found active, press any key to abort node-startup!");
        StartupText("Starting system in .. seconds.\b\b\b\b\b\b\b\b\b\b\b");
        for (int left = 5; left > 0; --left) {
            StartupText(PadLeft(IntToStr(left), 2, '0') + "\b\b");
            const std::uint32_t start = MsClock();
            while (MsSince(start) < 1000) {
                if (ConKeyPressed()) {
                    while (ConKeyPressed()) ConReadKey();
                    StartupLine("");
                    return false;
                }
                Sleep(50);
            }
        }
        StartupLine("");
    }
    ClearCheck();
    return true;
}

void TakeDown(bool full) {
    if (full) {
        WriteStat(StatusDown);
        // The main configuration is written back without changes of this node's own:
        // what the sysop or another node set while this node was up stays.
        ChangeMainCfg(MainCfg, [](::MainCfg&) {});
        ComClose(NodeCfg.LoginType != 0);
    }
    WriteLog("----> " + LongDateNow() + " <---- system down!");
    ConWrite("\x1B[3H\x1B[2J");
}

// One login on the line, with the console cleared below the waiting screen's head.
void RunLogin() {
    ConWrite("\x1B[3H\x1B[J");
    Login();
    // The call ends here, however it went: a caller whose login failed is still on the
    // line, and a modem whose caller has gone is reset before it takes the next one.
    if (ComFlagSet(RemoteOn)) ComSwapDTR();
}

void LocalLogin() {
    ModemCommand(NodeCfg.ModemOffHook);
    LocalLink(0);
    ConWrite("\x1B[3H\x1B[J");
    SetComFlag(RemoteOn, false);
    Login();
    SetComFlag(RemoteOn, true);
    ModemCommand(NodeCfg.ModemOnHook);
}

enum class LoopEnd { TopOfLoop, GoDown, EventHandedOver, NewLine, NodeRemoved };

// Whether two node records name the same line, opened the same way.
bool SameLine(const ::NodeCfg& a, const ::NodeCfg& b) {
    return a.ComPort == b.ComPort && a.LoginType == b.LoginType && a.InitBaud == b.InitBaud &&
           a.IODevice.view() == b.IODevice.view();
}

// The device a node record names.
std::string DeviceOf(const ::NodeCfg& cfg) {
    return cfg.ComPort == 5 ? cfg.IODevice.str() : "COM" + std::to_string(cfg.ComPort);
}

bool NodeRecordExists() {
    return FileLength(SystemPaths.MainDir.str() + "/NODES.CFG") / NODECFG_SIZE > NodeNumber;
}

class CallerWait {
public:
    // opened: the line as it is open; a configuration read meanwhile that names
    // another ends the wait (LoopEnd::NewLine).
    LoopEnd Run(bool backFromEvent, const ::NodeCfg& opened);

private:
    bool InitModem();  // false: the passes are used up (back to the top)
    void Answer();
    void ResetDots() {
        dotPos_ = 0;
        dotStep_ = 1;
    }

    std::int32_t ringTime_ = 0;
    int ringCount_ = 0;
    bool answering_ = false;
    int dotPos_ = 0, dotStep_ = 1;
    std::string previous_;
    int nextCheckMinute_ = 0;
    int retries_ = InitPasses;

public:
    void SetNextCheck(int m) { nextCheckMinute_ = m; }
};

bool CallerWait::InitModem() {
    for (;;) {
        if (NodeCfg.ComPort == 0) return true;
        if (NodeCfg.LoginType == 3) {
            int h = 0, m = 0;
            GetTime(h, m);
            ComPut(std::string(80, '\b') + "Press enter to login to LUMA... [" + PadLeft(IntToStr(h), 2, '0') + ":" +
                   PadLeft(IntToStr(m), 2, '0') + "]");
            ShowWaitStatus("Waiting for caller (DCD)");
            return true;
        }
        bool ok = false;
        for (int attempt = 1; attempt <= InitAttempts && !ok; ++attempt) {
            ShowWaitStatus("Initing modem #" + IntToStr(attempt));
            Drain();
            SleepCs(25);
            ComPutln(NodeCfg.ModemInit.view());
            SleepCs(static_cast<std::uint32_t>(attempt) * 25);
            ok = Contains("OK", luma::UpCase(ComReadAll()));
        }
        if (ok) break;
        if (--retries_ <= 0) return false;
        WriteLog("Trouble initing modem");
        SleepCs(250);
    }
    ShowWaitStatus("Waiting for caller (RING/CONNECT)");
    ResetDots();
    return true;
}

void CallerWait::Answer() {
    ShowWaitStatus("Ring detected, answering call");
    Drain();
    SendModem(NodeCfg.ModemAnswer);
    ringTime_ = SecondsOfDay();
    answering_ = true;
    // A modem that connects at once has its CONNECT line in what is read here: it is
    // kept for the next cycle rather than thrown away with the echo of the answer.
    SleepCs(50);
    std::string early = luma::UpCase(ComReadAll());
    const std::size_t at = early.find("CONNECT");
    early = at == std::string::npos ? std::string() : early.substr(at);
    if (early.empty()) SleepCs(100);
    previous_ = early + luma::UpCase(ComReadAll());
    WriteStat(StatusAnswering);
}

LoopEnd CallerWait::Run(bool backFromEvent, const ::NodeCfg& opened) {
    ComSwapDTR();
    ringTime_ = SecondsOfDay() - RingWindow;
    if (ringTime_ < 0) ringTime_ += 86400;
    answering_ = false;
    previous_.clear();
    ringCount_ = 0;

    for (;;) {  // a waiting cycle
        // A caller's prompt may have read a configuration that moves this node.
        if (!SameLine(opened, NodeCfg)) return LoopEnd::NewLine;
        ShowWaitScreen();
        if (backFromEvent) {
            ModemCommand(NodeCfg.ModemOnHook, 50);
            backFromEvent = false;
        }
        WriteStat(StatusWaiting);
        retries_ = InitPasses;
        bool newCycle = false;
        bool init = true;
        while (!newCycle) {
            if (init) {
                if (!InitModem()) return LoopEnd::TopOfLoop;
                ringCount_ = 0;
                init = false;
            }
            int tick = 0;
            int lastDay = DayOfMonth();
            for (;;) {
                if (plat::StopRequested()) return LoopEnd::GoDown;
                if (DayOfMonth() != lastDay) {
                    lastDay = DayOfMonth();
                    WriteLog("");
                }
                if (tick % 20 == 0) ShowLastCallers();
                const std::int32_t since = SecondsSince(ringTime_, SecondsOfDay());
                if (since > RingGap) ringCount_ = 0;
                if (since > RingWindow) {
                    if (answering_) {
                        ShowWaitStatus("Waiting for caller");
                        ResetDots();
                        answering_ = false;
                        ShowRingLeft(-1);
                    }
                    int h = 0, m = 0;
                    GetTime(h, m);
                    if (m >= nextCheckMinute_ || (m == 0 && nextCheckMinute_ > 59)) {
                        nextCheckMinute_ = m + 5;
                        init = true;
                        break;
                    }
                    // The sysop changed the configuration on another node: it is read
                    // again, and a line of this node that changed is taken up anew.
                    if (TakeConfigNotice()) {
                        if (!NodeRecordExists()) return LoopEnd::NodeRemoved;
                        const std::string modemInit = NodeCfg.ModemInit.str();
                        LoadConfig(MainCfg, NodeCfg, NodeNumber);
                        if (!SameLine(opened, NodeCfg)) return LoopEnd::NewLine;
                        // The modem is set up again only for a new set-up string: a caller
                        // who rings meanwhile would be turned away.
                        if (NodeCfg.ModemInit.view() != modemInit) {
                            init = true;
                            break;
                        }
                    }
                    const EventResult ev = CheckEvents();
                    if (ev == EventResult::Ran) return LoopEnd::EventHandedOver;
                    if (ev == EventResult::NoFile) {
                        init = true;
                        break;
                    }
                    dotPos_ += dotStep_;
                    ShowActivityDot(dotPos_);
                    if (dotPos_ >= 6) dotStep_ = -1;
                    if (dotPos_ <= 1) dotStep_ = 1;
                } else {
                    ShowRingLeft(RingWindow - since);
                }
                // One second, cut short by a key at the console or input from the line
                // (a RING, a CONNECT, a caller at a direct line): the node sleeps in the
                // kernel until one of them comes or the second is over.
                const std::uint32_t start = MsClock();
                std::string got;
                while (!ConKeyPressed() && !Contains("CONNECT", previous_) && !plat::StopRequested()) {
                    got += ComReadAll();
                    if (!got.empty() && got.back() == '\n') break;
                    const std::uint32_t spent = MsSince(start);
                    if (spent >= 1000) break;
                    WaitForKeys(1000 - spent);
                }
                got = luma::UpCase(got + ComReadAll());
                const std::string input = previous_ + got;
                previous_ = got;
                tick = tick >= 100 ? 0 : tick + 1;
                if (got.empty() && !ConKeyPressed() && !Contains("CONNECT", input)) continue;

                if (ConKeyPressed()) {
                    const std::uint8_t k = ConReadKey();
                    if (k == '\r') {
                        LocalLogin();
                        newCycle = true;
                        break;
                    }
                    if (k == 0x1B) return LoopEnd::GoDown;
                    if (k != 0) continue;
                    const std::uint8_t scan = ConReadKey();
                    switch (scan) {
                        case KeyAltA:
                            NodeCfg.SysOpAvailable = NodeCfg.SysOpAvailable ? 0 : 1;
                            ShowWaitStatus(NodeCfg.SysOpAvailable ? "SysOp is now available"
                                                                  : "SysOp is now unavailable");
                            SleepCs(250);
                            init = true;
                            break;
                        case KeyAltD:
                            ShowWaitStatus("Executing DOS shell");
                            ModemCommand(NodeCfg.ModemOffHook, 50);
                            ConWrite("\x1B[3H\x1B[J");
                            DosShell();
                            ChangeDir(SystemDir);
                            ModemCommand(NodeCfg.ModemOnHook, 50);
                            newCycle = true;
                            break;
                        case KeyAltC: case KeyAltI: case KeyAltO: case KeyAltP: case KeyAltS:
                            ShowWaitStatus("This command can only by used online");
                            SleepCs(250);
                            init = true;
                            break;
                        case KeyAltF1:
                            if (!answering_) Answer();
                            break;
                        case KeyCtrlEnd:
                            ConWrite("\x1B[2J\x1B[1H");
                            WriteStat(StatusNetSession);
                            HostPoll();
                            return LoopEnd::TopOfLoop;
                        case KeyCtrlHome:
                            ConWrite("\x1B[2J\x1B[1H");
                            ModemTerminal();
                            return LoopEnd::TopOfLoop;
                        default: break;
                    }
                    if (init || newCycle) break;
                    continue;
                }
                if (Contains("RING", input) && !Contains("CONNECT", input)) {
                    if (ringCount_ < NodeCfg.RingsBeforeAnswer) {
                        ShowWaitStatus("Ring detected, answering after " +
                                       IntToStr(NodeCfg.RingsBeforeAnswer - ringCount_) + " more rings");
                        ++ringCount_;
                        ringTime_ = SecondsOfDay();
                    } else {
                        Answer();
                    }
                    continue;
                }
                const bool connect = Contains("CONNECT", input);
                if (connect || (NodeCfg.LoginType == 3 && ComCarrier() && Contains("\r", input))) {
                    answering_ = false;
                    ShowWaitStatus("Caller connected");
                    if (connect) {
                        std::string line = input.substr(input.find("CONNECT"));
                        const std::size_t end = line.find_first_of("\r\n");
                        if (end != std::string::npos) line.resize(end);
                        ShowWaitStatus(line);
                        WriteLog(line);
                        // Where the call comes from, on a line of its own.
                        if (const std::string from = PortPeerAddress(); !from.empty())
                            WriteLog("Caller's address: " + from);
                        GetSpeed(line, Link.ConnectSpeed, Link.ErrorCorrected);
                        if (Link.ConnectSpeed == 0) Link.ConnectSpeed = NodeCfg.InitBaud;
                        if (NodeCfg.LockBaud == 0) ComSetBaud(Link.ConnectSpeed);
                    } else {
                        LocalLink(NodeCfg.InitBaud);
                    }
                    WriteStat(StatusLoggingIn);
                    RunLogin();
                    if (NodeCfg.LockBaud == 0) ComSetBaud(NodeCfg.InitBaud);
                    previous_.clear();
                    newCycle = true;
                    break;
                }
                ShowWaitStatus("Recycling");
                init = true;
                break;
            }
        }
    }
}

}  // namespace

void TakeUpNode() {
    Trace("ZMain.TakeUpNode");
    if (!StartupChecks()) return;
    // A service manager's stop ends a call as a hang-up does, and then the node.
    plat::CatchStopRequest();
    WriteLog("----> " + LongDateNow() + " <---- system up!");
    Trace("");
    int h = 0, m = 0;
    GetTime(h, m);
    CallerWait wait;
    wait.SetNextCheck(m + 5);
    ClearCaller();
    if (NodeCfg.LoginType != 1 && !ComOpen()) {
        WriteLog("Unable to open COM" + IntToStr(NodeCfg.ComPort % 10) + "!");
        TakeDown(false);
        return;
    }
    if (Arg(1) == "/POLL") {
        WriteStat(StatusNetSession);
        HostPoll();
        TakeDown(false);
        return;
    }
    ::NodeCfg opened = NodeCfg;  // the line as it was opened
    for (;;) {
        if (plat::StopRequested()) break;
        // A changed configuration (read while waiting, or by a caller's prompt) that
        // names another line for this node: the old one is closed and the new opened.
        if (!SameLine(opened, NodeCfg)) {
            WriteLog("The configuration names a new line for this node: " +
                     (NodeCfg.LoginType == 1 ? std::string("local") : ComDeviceName()));
            ComClose(true);
            if (DeviceOf(opened) != ComDeviceName()) PortLeave(DeviceOf(opened));
            if (NodeCfg.LoginType != 1 && !ComOpen()) {
                WriteLog("Unable to open COM" + IntToStr(NodeCfg.ComPort % 10) + "!");
                WriteStat(StatusDown);
                TakeDown(false);
                return;
            }
            opened = NodeCfg;
        }
        NodeStat stat{};
        const bool backFromEvent = ReadStat(stat, static_cast<std::uint8_t>(NodeNumber)) && stat.Status == StatusEvent;
        WriteStat(StatusWaiting);
        if (NodeCfg.LoginType <= 1) {
            LocalLink(CommandLineSpeed(Arg(1), NodeCfg.InitBaud));
            // A local session needs someone at a console: a node started without one
            // (by a script or a service) has no local caller to wait for.
            if (NodeCfg.LoginType == 1 && !plat::ConsoleIsTerminal())
                WriteLog("No console for a local login");
            else
                Login();
            break;
        }
        if (ComCarrier()) {
            WriteLog("Carrier detected, direct login");
            LocalLink(NodeCfg.InitBaud);
            WriteStat(StatusLoggingIn);
            RunLogin();
            continue;
        }
        const LoopEnd end = wait.Run(backFromEvent, opened);
        if (end == LoopEnd::EventHandedOver) return;
        if (end == LoopEnd::GoDown) break;
        if (end == LoopEnd::NodeRemoved) {
            // Its record is gone: writing it back on the way down would bring it back.
            WriteLog("This node was removed from the configuration");
            WriteStat(StatusDown);
            ComClose(true);
            TakeDown(false);
            return;
        }
        // LoopEnd::NewLine and TopOfLoop: the top of the loop takes up a new line.
    }
    TakeDown(true);
}

}  // namespace node
