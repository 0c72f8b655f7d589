#include "node/call/startup.h"

#include <cstring>
#include <string>

#include "common/text_case.h"
#include "node/call/init_board.h"
#include "node/call/long_lived_buffers.h"
#include "node/call/shipped_content.h"
#include "node/call/support_scan.h"
#include "node/call/take_up_node.h"
#include "node/config/check_system.h"
#include "node/config/configure_system.h"
#include "node/control/check_line.h"
#include "node/control/library_binding.h"
#include "node/control/luma_cmd.h"
#include "node/control/node_state.h"
#include "node/global/error_trap.h"
#include "node/global/run_time_error.h"
#include "node/global/trace.h"
#include "node/support/calendar_words.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "platform/console.h"
#include "platform/system_info.h"

namespace node {

namespace {

// Longest board root whose every name in SystemPaths is held whole ("/MAIN/AREA"
// must fit a directory entry of 67 characters).
constexpr std::size_t MaxRootLength = 57;

// Bytes with the thousands separator every three digits from the right.
std::string GroupedNumber(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    const char sep = CalendarWords().ThousandsSeparator;
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(sep);
        out.push_back(digits[i]);
    }
    return out;
}

void ShowSystemBrief() {
    const plat::KernelVersion k = plat::RunningKernelVersion();
    StartupLine("System brief:");
    StartupLine("OS version...........: Linux Version " + IntToStr(k.Major) + "." + IntToStr(k.Minor, 2));
    StartupLine("DLL versions.........: " + LibraryVersion());
    StartupLine("Memory when started..: " + GroupedNumber(plat::MemAvailableBytes()));
}

void ShowParameters() {
    StartupLine("");
    StartupLine("Valid parameters:");
    StartupLine("[node#] {bps}       - Take up node with given number (deafult = 0)");
    StartupLine("[node#] /POLL       - Poll TarnNet Host using specified node");
    StartupLine("/INIT                 Init a new system or if already inited,");
    StartupLine("                      scan for external support program");
    StartupLine("/E [address]        - Export net messages");
    StartupLine("/I [address]        - Import net messages");
}

const std::string& Arg(std::size_t i) {
    static const std::string none;
    return i < CommandArgs.size() ? CommandArgs[i] : none;
}

// Runs what the command line asks for, once the paths are built.
void RunCommandLine() {
    const std::string& first = Arg(0);
    if (first == "/INIT") {
        if (FileExists(SystemPaths.MainCfgFile.str())) {
            ScanSupport();
            return;
        }
        // A board without its language file, screens and scripts shows every caller
        // missing texts: nothing is set up without them.
        const std::string content = ShippedContentDir();
        if (content.empty()) {
            StartupLine("");
            StartupLine("Error: the shipped board content (MENUS/LUMATEXT.E, screens and scripts) was not found.");
            StartupLine("       Looked in:");
            for (const std::string& place : ShippedContentPlaces()) StartupLine("         " + place);
            StartupLine("       Nothing was set up.  Install the program (cmake --install) or set TARNHUB_PREFIX");
            StartupLine("       to the prefix it was installed under.");
            return;
        }
        InitBoard();
        CopyShippedContent(content, SystemDir);
        CheckSystem();
        ScanSupport();
        // The new board's settings first, at the console of the one who set it up.  A
        // start without a console (a script, a service) keeps the defaults: nobody
        // could leave the menu there.
        if (plat::ConsoleIsTerminal()) {
            ConfigureNewBoard();
        } else {
            StartupLine("");
            StartupLine("No console here: the Configure System menu is left for later (the sysop menu's Config).");
        }
        TakeUpNode();
    } else if (first == "/?") {
        ShowParameters();
    } else {
        DebugMode = Arg(1) == "DEBUG" || Arg(2) == "DEBUG";
        if (DebugMode) StartupLine("System started in Debug mode!");
        TakeUpNode();
    }
}

}  // namespace

int Start() {
    Trace("ZMain.Start");
    StartupLine("");
    StartupLine(std::string(VersionId) + " - multi-line bulletin board system for Linux");
    StartupLine("");

    ShowCheck("Checking: [Correct startup directory]");
    if (!FileExists("TARN-HUB")) {
        ClearCheck();
        StartupLine("Error: LUMA/2 must be executed from the LUMA-root directory");
        StartupLine("       (the directory where TARN-HUB.EXE is located)");
        return 0;
    }
    ShowCheck("Checking: [LUMA.CMD file present]");
    if (!FileExists("LUMA.CMD")) {
        ClearCheck();
        WriteBat();
        StartupLine("Error: No LUMA.CMD file found, created, access LUMA through this file.");
        return 0;
    }
    ClearCheck();

    // The node number names the control files, so it is known before anything can fail.
    NodeNumber = static_cast<std::uint16_t>(CommandArgs.empty() ? 0 : StrToInt(CommandArgs[0]));
    std::string problem;
    if (!BindLibrary(problem)) {
        // A library of another version will not bind on the next start either: the
        // node stays down rather than being restarted by LUMA.CMD without end.
        StartupLine("Error: " + problem);
        CreateEmpty(TakeDownFile(NodeNumber));
        return 1;
    }
    ShowSystemBrief();

    if (!AllocateBuffers()) ErrorTrap(ErrHeapOverflow, "the long-lived buffers");
    ClearCheck();
    StartupLine("Memory when allocated: " + GroupedNumber(plat::MemAvailableBytes()));

    const std::string root = plat::CurrentDirectory();
    SystemDir = root.substr(0, 67);
    if (root.size() > MaxRootLength) {
        StartupLine("Error: the LUMA-root directory path is longer than " + IntToStr(MaxRootLength) +
                    " characters");
    } else {
        LumaStr sys{};
        sys[0] = static_cast<unsigned char>(SystemDir.size());
        std::memcpy(sys + 1, SystemDir.data(), SystemDir.size());
        Lib.APIINITDLL(sys);
        ResetMessagePosition();
        BuildPaths(SystemDir, "");
        RunCommandLine();
    }

    ReleaseBuffers();
    if (FileExists(EventHandOverFile(NodeNumber))) return 0;
    CreateEmpty(TakeDownFile(NodeNumber));
    return 1;
}

}  // namespace node

int NodeMain(int argc, char** argv) {
    plat::ConsoleStart();
    plat::ConsoleWrite("\x1B[0m");
    node::InstallErrorTrap();
    node::CommandArgs.clear();
    for (int i = 1; i < argc; ++i) node::CommandArgs.push_back(luma::UpCase(argv[i]));
    return node::Start();
}
