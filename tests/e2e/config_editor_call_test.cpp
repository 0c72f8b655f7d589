// The sysop configures the board over a telnet node with an ANSI terminal: the
// Configure System menu, the settings screens and their range checks, the save when
// the menu is left; the records on disk are read back through libluma16.so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/dir_records.h"
#include "luma16.h"
#include "support/board_calls_fixture.h"
#include "support/child_process.h"
#include "support/record_io.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

constexpr const char* SysopPrompt = "Sysop (? for menu): ";
constexpr const char* MenuTitle = " Configure System";
constexpr const char* Down = "\x1B[B";
constexpr const char* Up = "\x1B[A";

std::string At(int x, int y) { return "\x1B[" + std::to_string(y) + ";" + std::to_string(x) + "H"; }

class ConfigEditorCall : public BoardCalls {
protected:
    void ChangeMainCfg(const std::function<void(MainCfg&)>& change) {
        MainCfg cfg{};
        std::fstream f(root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        change(cfg);
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }

    // The sysop registers on node 1 and opens the Configure System menu.
    void OpenEditor(TestCaller& c) {
        ChangeMainCfg([](MainCfg& cfg) { cfg.SysOpName = "Sam Sysop"; });
        ASSERT_TRUE(StartNode(1));
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Sam Sysop", "pw");
        ASSERT_TRUE(c.WaitFor("Empty the sysop log now? ")) << c.Transcript();
        c.Type("N\r");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
        c.TypeLine("Syso");
        ASSERT_TRUE(c.WaitFor(SysopPrompt)) << c.Transcript();
        c.TypeLine("con");
        ASSERT_TRUE(c.WaitFor(MenuTitle)) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(" Return to BBS")) << c.Transcript();
    }

    // Opens entry `downs` steps below the selected one and waits for its title.
    static void OpenEntry(TestCaller& c, int downs, const std::string& title, bool listScreen = false) {
        for (int i = 0; i < downs; ++i) {
            c.Type(Down);
            ASSERT_TRUE(c.WaitFor(" Return to BBS")) << c.Transcript();
        }
        c.Type("\r");
        ASSERT_TRUE(c.WaitFor(title)) << c.Transcript();
        if (!listScreen) {
            ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
        }
    }

    // Escape back to the menu.
    static void BackToMenu(TestCaller& c) {
        c.Type("\x1B");
        ASSERT_TRUE(c.WaitFor(MenuTitle, 8000)) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(" Return to BBS")) << c.Transcript();
    }

    // Presses a field key, waits for its input at (x, y), and replaces the value.
    static void SetField(TestCaller& c, const std::string& key, int x, int y, const std::string& value) {
        c.Type(key);
        ASSERT_TRUE(c.WaitFor(At(x, y))) << c.Transcript();
        c.Type(std::string(80, '\b'));
        c.TypeLine(value);
    }

    // Leaves the menu (Escape acts as "Return to BBS") and waits for the board check.
    static void LeaveEditor(TestCaller& c) {
        c.Type("\x1B");
        ASSERT_TRUE(c.WaitFor("Please wait checking system structure.", 8000)) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(SysopPrompt, 15000)) << c.Transcript();
    }

    // What the library reads, in a child process (the library takes its board root
    // once per process), as the raw bytes of the records.
    std::string ThroughLibrary(const std::function<std::string()>& read) {
        const std::string out = (root / "readback.bin").string();
        const std::string sys = root.string();
        fs::remove(out);
        const int pid = testsupport::StartChild([&] {
            const testsupport::PStr path(sys);
            APIINITDLL(path);
            std::ofstream(out, std::ios::binary) << read();
            return 0;
        });
        EXPECT_EQ(testsupport::WaitChild(pid), 0);
        return ReadFile(out);
    }

    template <class Record>
    static Record Bytes(const std::string& bytes) {
        Record r{};
        EXPECT_EQ(bytes.size(), sizeof r);
        std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
        return r;
    }

    template <class Record>
    static std::string Raw(const Record& r) {
        return std::string(reinterpret_cast<const char*>(&r), sizeof r);
    }

    MainCfg ReadMainCfg() {
        return Bytes<MainCfg>(ThroughLibrary([] {
            MainCfg cfg{};
            return FIOREADMAINCFG(&cfg) ? Raw(cfg) : std::string();
        }));
    }
};

TEST_F(ConfigEditorCall, SettingsScreensStoreWhatTheSysopTypesAndRefuseNumbersOutOfRange) {
    TestCaller c;
    OpenEditor(c);
    // General: the board name, an inactivity time of 0 refused, then 45; a response
    // time of 300 keeps its low 8 bits (44).
    OpenEntry(c, 0, " Configure General");
    SetField(c, "B", 24, 4, "Tarn Test Board");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    SetField(c, "I", 24, 9, "0");
    ASSERT_TRUE(c.WaitFor("Give a number from 30 to 65535.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(24, 9))) << c.Transcript();
    c.Type(std::string(8, '\b'));
    c.TypeLine("45");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    SetField(c, "r", 24, 23, "300");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    SetField(c, "A", 24, 12, "16");
    ASSERT_TRUE(c.WaitFor("Give a number from 0 to 15.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(24, 12))) << c.Transcript();
    c.Type(std::string(8, '\b'));
    c.TypeLine("5");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    BackToMenu(c);

    // Path names: a CD-ROM drive emptied stores a blank, one given a letter keeps it.
    OpenEntry(c, 1, " Configure Path Names");
    SetField(c, "1", 8, 23, "");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    SetField(c, "2", 17, 23, "e");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    SetField(c, "S", 3, 7, (root / "SCRATCH").string());
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    BackToMenu(c);

    // Timed events: event 3 at 07:30 on Monday, Wednesday and Friday; an hour of 25
    // is refused.
    OpenEntry(c, 4, " Configure Timed Events");
    c.Type("3");
    ASSERT_TRUE(c.WaitFor(At(7, 8))) << c.Transcript();
    c.Type("\b\b");
    c.TypeLine("25");
    ASSERT_TRUE(c.WaitFor("Give a number from 0 to 23.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(7, 8))) << c.Transcript();
    c.Type("\b\b");
    c.TypeLine("7");
    for (const auto& [x, value] : {std::pair{10, "30"}, std::pair{13, "0"}, std::pair{16, "0"}, std::pair{19, "x-X-x--"}}) {
        ASSERT_TRUE(c.WaitFor(At(x, 8))) << c.Transcript();
        c.Type(std::string(8, '\b'));
        c.TypeLine(value);
    }
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    BackToMenu(c);
    LeaveEditor(c);

    const MainCfg cfg = ReadMainCfg();
    EXPECT_EQ(cfg.BoardName.str(), "Tarn Test Board");
    EXPECT_EQ(cfg.InactivityTime, 45);
    EXPECT_EQ(cfg.ResponseTime, 44);
    EXPECT_EQ(cfg.NewUserLevel, 5);
    EXPECT_EQ(cfg.CdromDrives[0], ' ');
    EXPECT_EQ(cfg.CdromDrives[1], 'E');
    EXPECT_EQ(cfg.ScratchPath.str(), (root / "SCRATCH").string() + ".");
    EXPECT_EQ(cfg.Events[2].Hour, 7);
    EXPECT_EQ(cfg.Events[2].Minute, 30);
    EXPECT_EQ(cfg.Events[2].Weekdays, 0x15);
    c.TypeLine("Main");
    HangUp(c);
}

TEST_F(ConfigEditorCall, UpWrapsToReturnAndEnterThereSavesLikeEscape) {
    TestCaller c;
    OpenEditor(c);
    OpenEntry(c, 0, " Configure General");
    SetField(c, "L", 24, 6, "Lakeside");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    BackToMenu(c);
    c.Type(Up);
    ASSERT_TRUE(c.WaitFor(" Return to BBS")) << c.Transcript();
    c.Type("\r");
    ASSERT_TRUE(c.WaitFor("Please wait checking system structure.", 8000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(SysopPrompt, 15000)) << c.Transcript();
    EXPECT_EQ(ReadMainCfg().Location.str(), "Lakeside");
    c.TypeLine("Main");
    HangUp(c);
}

TEST_F(ConfigEditorCall, ListScreensWriteANewAreaWithItsLevelsAndDirectoryAndATelnetNode) {
    TestCaller c;
    OpenEditor(c);
    const std::uint16_t port2 = FreePort();
    const std::string files = (root / "TESTFILES").string();
    fs::create_directories(files);

    // Areas: Up from the first area wraps to the new row below the four fixed ones.
    OpenEntry(c, 7, " Configure Areas", true);
    c.Type(Up);
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    SetField(c, "c", 50, 7, "test");
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    SetField(c, "N", 39, 5, "Test Area");
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    // Access levels: level A reads and writes, level C uploads too; the rights of a
    // level carry upwards.
    c.Type("L");
    ASSERT_TRUE(c.WaitFor("Access level 15: ")) << c.Transcript();
    SetField(c, "a", 60, 4, "rw");
    ASSERT_TRUE(c.WaitFor("Access level 15: ")) << c.Transcript();
    SetField(c, "C", 60, 6, "U");
    ASSERT_TRUE(c.WaitFor("Access level 15: ")) << c.Transcript();
    c.Type("\x1B");
    ASSERT_TRUE(c.WaitFor(" Configure Areas")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    // The area takes its own file directory group, and gets a directory in it.
    SetField(c, "F", 50, 8, "TEST");
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    c.Type("I");
    ASSERT_TRUE(c.WaitFor(" Configure Directories")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    SetField(c, "N", 39, 5, "Test Files");
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    SetField(c, "d", 39, 7, files);
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    c.Type("F");
    ASSERT_TRUE(c.WaitFor("ShowUploader")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    c.Type("\x1B");
    ASSERT_TRUE(c.WaitFor(" Configure Areas")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    BackToMenu(c);

    // Nodes: node 2 (the new row below node 1) becomes a telnet node on another port.
    for (int i = 0; i < 3; ++i) {
        c.Type(Up);
        ASSERT_TRUE(c.WaitFor(" Return to BBS")) << c.Transcript();
    }
    OpenEntry(c, 0, " Configure Nodes and Communications", true);
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    c.Type(Down);
    ASSERT_TRUE(c.WaitFor(At(35, 5))) << c.Transcript();
    for (int i = 0; i < 5; ++i) {
        c.Type("c");
        ASSERT_TRUE(c.WaitFor(At(35, 5))) << c.Transcript();
    }
    SetField(c, "D", 32, 9, "telnet:" + std::to_string(port2));
    ASSERT_TRUE(c.WaitFor(At(35, 5))) << c.Transcript();
    c.Type(Up);
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    BackToMenu(c);
    LeaveEditor(c);

    const auto area = Bytes<AreaCfg>(ThroughLibrary([] {
        AreaCfg a{};
        return FIOREADAREACFG(&a, 4) ? Raw(a) : std::string();
    }));
    EXPECT_EQ(area.Name.str(), "Test Area");
    EXPECT_EQ(area.AreaCode.str(), "TEST");
    EXPECT_EQ(area.FileCode.str(), "TEST");
    EXPECT_EQ(area.DoorCode.str(), "MAIN");
    EXPECT_EQ(area.BullCode.str(), "MAIN");
    EXPECT_EQ(area.AccessRights[0], RIGHT_READ | RIGHT_WRITE);
    EXPECT_EQ(area.AccessRights[1], RIGHT_READ | RIGHT_WRITE);
    EXPECT_EQ(area.AccessRights[2], RIGHT_READ | RIGHT_WRITE | RIGHT_UPLOAD);
    EXPECT_EQ(area.AccessRights[15], RIGHT_READ | RIGHT_WRITE | RIGHT_UPLOAD);
    const auto dir = Bytes<DirCfg>(ThroughLibrary([area] {
        AreaCfg a = area;
        DirCfg d{};
        return FIOREADDIRCFG(&d, &a, 0) ? Raw(d) : std::string();
    }));
    EXPECT_EQ(dir.DirName.str(), "Test Files");
    EXPECT_EQ(dir.DirPath.str(), files);
    EXPECT_EQ(dir.DirFlags, 1);
    const auto node2 = Bytes<NodeCfg>(ThroughLibrary([] {
        NodeCfg n{};
        return FIOREADNODECFG(&n, 2) ? Raw(n) : std::string();
    }));
    EXPECT_EQ(node2.ComPort, 5);
    EXPECT_EQ(node2.IODevice.str(), "telnet:" + std::to_string(port2));
    EXPECT_EQ(node2.LoginType, 2);
    EXPECT_EQ(node2.ModemAnswer.str(), "ATA");
    c.TypeLine("Main");
    HangUp(c);

    // Node 2 answers callers on its new port.
    auto p = std::make_unique<ChildProgram>();
    ASSERT_TRUE(p->Start(Shell("./TARN-HUB 2 </dev/null"), Out(2)));
    nodes.push_back(std::move(p));
    ASSERT_TRUE(WaitForStatus(2, 2, 8000));
    TestCaller second;
    ASSERT_TRUE(second.Connect(port2));
    ASSERT_TRUE(second.WaitFor("\x1B[6n", 8000)) << second.Transcript();
}

}  // namespace
}  // namespace e2e
