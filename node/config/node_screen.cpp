/*
 * Edits the node records of NODES.CFG through the list-screen loop. List index k is node k + 1,
 * since node 0, the console, has no row. Each record is read with LoadConfig and written with
 * SaveConfig by node number. ConfigureNodes writes this node's own record before the screen opens,
 * and leaving reloads it from disk, so the node runs on what was written.
 */
#include <string>

#include "common/config_records.h"
#include "node/config/editor_screen.h"
#include "node/config/list_screen.h"
#include "node/config/list_screens.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"

namespace node {
namespace {

// Records in NODES.CFG.
std::int32_t NodeRecords() {
    // The count is the file length divided by NODECFG_SIZE, so a trailing partial record is not
    // counted; a length of 0 or less gives 0.
    const std::int64_t length = FileLength(SystemPaths.MainDir.str() + "/NODES.CFG");
    return length > 0 ? static_cast<std::int32_t>(length / NODECFG_SIZE) : 0;
}

// Whether a line named by IODevice can work: "telnet:", "tcp:" or "ssh:" with a port (and
// perhaps an address before it), or a device that exists.
bool DeviceWorks(std::string_view dev) {
    for (std::string_view kind : {"telnet:", "tcp:", "ssh:"}) {
        if (dev.substr(0, kind.size()) != kind) continue;
        const std::string_view rest = dev.substr(kind.size());
        // The port is the text after the last colon, or all of it: "telnet:host:23" gives "23",
        // "tcp:2323" gives "2323", and "ssh:" gives an empty port, which fails.
        const std::string_view portText = rest.substr(rest.find_last_of(':') == std::string_view::npos ? 0 : rest.find_last_of(':') + 1);
        // At most five digits, so the number cannot overflow before the 1 to 65535 test.
        if (portText.empty() || portText.size() > 5) return false;
        for (char c : portText) if (c < '0' || c > '9') return false;
        const std::int32_t port = StrToInt(portText);
        return port >= 1 && port <= 65535;
    }
    // Any other text counts as working only when a file of that name exists.
    return FileExists(std::string(dev));
}

class NodeScreen : public ListScreen {
public:
    NodeScreen() {
        TextColumn = 3;
        PlainHighlight = true;
        // With MaxListed 20 the list covers nodes 1 to 20.
        MaxListed = 20;
    }

protected:
    // Node 0, the console, is not listed: row r is node r - 3.
    std::int32_t Count() override { return NodeRecords() > 0 ? NodeRecords() - 1 : 0; }
    // The node number right-aligned in four columns: k = 4 shows "   5 ".
    std::string ListText(std::int32_t k) override { return PadLeft(IntToStr(k + 1), 4) + " "; }
    std::string DeleteText(std::int32_t) override { return " About to delete the last node                  "; }
    // Only the last node of NODES.CFG goes, and only when it is the one selected: with
    // more nodes than the list shows, the last listed node is not the last one.  Never
    // the node this editor runs on: its record is read again when the screen is left.
    bool MayDelete(std::int32_t k) override { return k < Listed() && k == Count() - 1 && k + 1 != NodeNumber; }
    void Delete(std::int32_t k) override {
        // Checks MayDelete again, so DeleteLastNode is reached only for the last node.
        if (MayDelete(k)) DeleteLastNode();
    }

    void DrawScreen() override {
        DrawFrame(" Configure Nodes and Communications\x1B[11CUse: Esc Arrows Letters Del");
        ComBox(1, 3, 9, 24);
        ComBox(10, 3, 74, 24);
        PrintAt(22, 4, "\x1B[1mC\x1B[0mom Port:");
        PrintAt(16, 5, "\x1B[1mI\x1B[0mnit baud rate:");
        PrintAt(16, 6, "\x1B[1mL\x1B[0mock baud rate:");
        PrintAt(16, 7, "\x1B[1mT\x1B[0mype of login :");
        PrintAt(12, 8, "\x1B[1mR\x1B[0ming before answer:");
        PrintAt(21, 9, "IO \x1B[1md\x1B[0mevice:");
        PrintAt(12, 12, "\x1B[1;36mModem command strings:\x1B[0m");
        PrintAt(16, 13, "I\x1B[1mn\x1B[0mit:");
        PrintAt(14, 14, "\x1B[1mA\x1B[0mnswer:");
        PrintAt(12, 15, "\x1B[1mO\x1B[0mff hook:");
        PrintAt(13, 16, "On \x1B[1mh\x1B[0mook:");
    }

    void Load(std::int32_t k) override {
        if (k < Listed()) {
            ::MainCfg main{};
            // The main configuration read along with the node record goes into a local and is
            // dropped, so only cfg_ changes.
            LoadConfig(main, cfg_, static_cast<std::uint16_t>(k + 1));
            return;
        }
        // The new row starts at 9600 baud with the baud locked, login type 2 (wait for
        // RING/CONNECT), and ATZ, ATA, ATH1 and ATH0 as modem commands.
        cfg_ = ::NodeCfg{};
        cfg_.InitBaud = 9600;
        cfg_.LockBaud = 1;
        cfg_.LoginType = 2;
        cfg_.ModemInit = "ATZ";
        cfg_.ModemAnswer = "ATA";
        cfg_.ModemOffHook = "ATH1";
        cfg_.ModemOnHook = "ATH0";
        cfg_.InactivityCheck = 1;
    }

    // Writes node k + 1 together with the shared MainCfg, not the local one Load read.
    void Save(std::int32_t k) override { SaveConfig(static_cast<std::uint16_t>(k + 1), cfg_, MainCfg); }

    void ShowValues() override {
        static const char* const Logins[] = {"Direct login          ", "Direct local login    ",
                                             "Wait for RING/CONNECT ", "Wait for DCD (0-modem)"};
        ComPrint(ValueColour);
        // LoginType indexes Logins, and a value above 3 is shown as its number.
        PrintAt(32, 7, cfg_.LoginType < 4 ? Logins[cfg_.LoginType] : PadRight(IntToStr(cfg_.LoginType), 22).c_str());
        // A direct local login shows no line or modem values; they are blanked instead.
        if (cfg_.LoginType == 1) {
            for (std::uint8_t row : {4, 5, 6, 8, 9}) PrintAt(32, row, std::string(20, ' '));
            for (std::uint8_t row = 13; row <= 16; ++row) PrintAt(22, row, std::string(47, ' '));
            ParkCursor();
            return;
        }
        const std::string com = "COM" + IntToStr(cfg_.ComPort);
        // Com port 5 means the IO device is used, and its name blinks red when DeviceWorks refuses
        // it.
        PrintAt(32, 4, cfg_.ComPort == 5 ? "use IO device" : com + std::string(9, ' '));
        PrintAt(32, 5, PadRight(IntToStr(cfg_.InitBaud), 5));
        PrintAt(32, 6, cfg_.LockBaud ? "Y" : "N");
        PrintAt(32, 8, PadRight(IntToStr(cfg_.RingsBeforeAnswer), 2));
        ComGotoXY(32, 9);
        if (cfg_.ComPort != 5) ComPrint(PadRight(com, 16));
        else if (DeviceWorks(cfg_.IODevice.view())) ComPrint(PadRight(cfg_.IODevice.view(), 16));
        else ComPrint("\x1B[5;31m" + PadRight(cfg_.IODevice.view(), 16) + std::string(ValueColour));
        PrintAt(22, 13, PadRight(cfg_.ModemInit.view(), 47));
        PrintAt(22, 14, PadRight(cfg_.ModemAnswer.view(), 30));
        PrintAt(22, 15, PadRight(cfg_.ModemOffHook.view(), 30));
        PrintAt(22, 16, PadRight(cfg_.ModemOnHook.view(), 30));
        ComPrint("\x1B[0m");
    }

    FieldResult Field(std::uint8_t key, bool extended) override {
        if (extended) return FieldResult::Ignored;
        // With more nodes than the list shows, the number of the new row belongs to a
        // node further down: a record written there would overwrite that node.
        if (Selected() == Listed() && Count() > Listed()) {
            // Example: with 25 records, Count is 24 and Listed is 20, so the new row at index 20
            // would be written as node 21.
            ComPrint("\a");
            return FieldResult::Ignored;
        }
        switch (UpCase(static_cast<char>(key))) {
            // Cycles 1 to 5; 5 and any out-of-range value go to 1.
            case 'C': cfg_.ComPort = static_cast<std::int16_t>(cfg_.ComPort >= 5 || cfg_.ComPort < 1 ? 1 : cfg_.ComPort + 1); break;
            case 'I':
                // Steps 2400, 4800, 9600, 19200, 38400, 56700 and back to 2400; 4800 and any
                // unlisted rate reach 9600 through the default.
                switch (cfg_.InitBaud) {
                    case 2400: cfg_.InitBaud = 4800; break;
                    case 9600: cfg_.InitBaud = 19200; break;
                    case 19200: cfg_.InitBaud = 38400; break;
                    case 38400: cfg_.InitBaud = 56700; break;
                    case 56700: cfg_.InitBaud = 2400; break;
                    default: cfg_.InitBaud = 9600; break;
                }
                break;
            case 'L': cfg_.LockBaud = cfg_.LockBaud ? 0 : 1; break;
            // Cycles the four login types 0 to 3.
            case 'T': cfg_.LoginType = static_cast<std::uint8_t>(cfg_.LoginType >= 3 ? 0 : cfg_.LoginType + 1); break;
            case 'R':
                cfg_.RingsBeforeAnswer = static_cast<std::uint8_t>(EditNumber(32, 8, cfg_.RingsBeforeAnswer, 2, 0xFF, 0, 99));
                break;
            case 'D': cfg_.IODevice = EditText(32, 9, cfg_.IODevice.view(), 16, FieldKind::Path); break;
            case 'N': cfg_.ModemInit = EditText(22, 13, cfg_.ModemInit.view(), 50); break;
            case 'A': cfg_.ModemAnswer = EditText(22, 14, cfg_.ModemAnswer.view(), 30); break;
            case 'O': cfg_.ModemOffHook = EditText(22, 15, cfg_.ModemOffHook.view(), 30); break;
            case 'H': cfg_.ModemOnHook = EditText(22, 16, cfg_.ModemOnHook.view(), 30); break;
            default: return FieldResult::Ignored;
        }
        return FieldResult::Changed;
    }

    // The node's own configuration as it is on disk now.
    void Leave() override { LoadConfig(MainCfg, NodeCfg, NodeNumber); }

private:
    ::NodeCfg cfg_{};
};

}  // namespace

void ConfigureNodes() {
    Trace("ZConfig.ConfigureNodes");
    // This node's record is written first, so its row shows what is in memory rather than an older
    // disk copy.
    SaveConfig(NodeNumber, NodeCfg, MainCfg);
    NodeScreen screen;
    screen.Run();
}

}  // namespace node
