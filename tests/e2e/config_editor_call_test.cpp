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

#include "common/config_records.h"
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
    static void OpenEntry(TestCaller& c, int downs, const std::string& title) {
        for (int i = 0; i < downs; ++i) {
            c.Type(Down);
            ASSERT_TRUE(c.WaitFor(" Return to BBS")) << c.Transcript();
        }
        c.Type("\r");
        ASSERT_TRUE(c.WaitFor(title)) << c.Transcript();
        ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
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

}  // namespace
}  // namespace e2e
