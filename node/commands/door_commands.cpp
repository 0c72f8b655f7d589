/*
 * Opens a door for the caller. It checks right 4, then takes the door name from the command line,
 * or asks for it after showing the area's door list. Before the door it sets the node status to
 * in-door, runs the before-script, logs and writes the drop files. It then runs DOOR.CMD with the
 * parameter words, the door name, the area's DoorCode and the drop-file folder. Afterwards it runs
 * the after-script, sets a bit in Activity, sets the status back to menus and resets the
 * inactivity clock.
 */
#include "node/commands/door_commands.h"

#include <string>
#include <vector>

#include "common/text_case.h"
#include "common/user_records.h"
#include "node/commands/drop_files.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/global/command_files.h"
#include "node/global/command_input.h"
#include "node/global/door_params.h"
#include "node/global/graphics_switches.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/scripts/run_script.h"
#include "node/support/file_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/output.h"

namespace node {
namespace {

constexpr const char* DoorCommandFile = "DOOR.CMD";
constexpr std::uint16_t StatusInDoor = 14;
constexpr std::uint8_t OpenedDoorBit = 0x10;

std::string Language() { return std::string(1, UserLanguage()); }

// The next word of the command line; asked for after the door list when the line
// holds none.
std::string DoorWord() {
    std::string word = TakeWord();
    if (!word.empty()) return word;
    // The list is only shown when the line was empty, and the prompt's answer fills the command
    // line that the second TakeWord reads.
    if (CurrentUserRecord()->ClearFlags & SCREEN_MENUS) ComClrScr();
    MenusGraph();
    ComShowFile(SystemPaths.BulletsDir.str() + "/DOOR" + CurrentArea.Area.DoorCode.str() + "." + Language());
    GlobalGraph();
    GetCom(SystemText(600), HelpNo(600));
    return TakeWord();
}

}  // namespace

void OpenADoor() {
    Trace("Main.OpenADoor");
    if (!HaveRight(4)) {
        ComPrintln(SystemText(708));
        return;
    }
    const std::string door = luma::UpCase(DoorWord());
    // An empty answer leaves before any status, script or log change.
    if (door.empty()) return;
    const std::string doorCode = CurrentArea.Area.DoorCode.str();
    WriteStat(StatusInDoor);
    RunScript("B!OPEN." + Language());
    WriteLog("Opened door " + door + " in " + doorCode);
    // A drop-file failure is only logged, and the door still starts.
    if (!WriteDropFiles()) WriteLog("Unable to write the door drop files in " + DropFilesDir());
    if (FileExists(DoorCommandFile)) {
        std::vector<std::string> args = DoorParamWords();
        args.push_back(door);
        args.push_back(doorCode);
        args.push_back(DropFilesDir());  // where this node's drop files are
        RunCommandFile(DoorCommandFile, args);
    } else {
        // Without DOOR.CMD the scripts, the Activity bit and the status reset still happen.
        WriteLog("DOOR.CMD not found, unable to open door!");
    }
    RunScript("A!OPEN." + Language());
    Activity |= OpenedDoorBit;
    WriteStat(StatusInMenus);
    // The time spent in the door is no inactivity.
    ResetActivityTime();
}

}  // namespace node
