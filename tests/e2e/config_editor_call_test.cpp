// The sysop configures the board over a telnet node with an ANSI terminal: the
// Configure System menu, the settings screens and their range checks, the save when
// the menu is left; the records on disk are read back through libluma16.so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/dir_records.h"
#include "common/netlink_records.h"
#include "common/node_records.h"
#include "common/protocol_records.h"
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
constexpr const char* DeleteKey = "\x1B[3~";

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
    SetField(c, "w", 24, 10, "4");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    SetField(c, "A", 24, 12, "16");
    ASSERT_TRUE(c.WaitFor("Give a number from 0 to 15.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(24, 12))) << c.Transcript();
    c.Type(std::string(8, '\b'));
    c.TypeLine("5");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    // The offline-packet name, typed in small letters, is kept in capitals.
    SetField(c, "Q", 24, 20, "lights2");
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
    EXPECT_EQ(+cfg.InactivityTime, 45);
    EXPECT_EQ(cfg.IdentifyWait, 4);
    EXPECT_EQ(cfg.ResponseTime, 44);
    EXPECT_EQ(cfg.NewUserLevel, 5);
    EXPECT_EQ(cfg.QwkId.str(), "LIGHTS2");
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

// A line dropped in the editor throws away what was not saved: the next caller on the
// node is greeted with the board's name as it is on disk.
TEST_F(ConfigEditorCall, ADroppedLineThrowsTheUnsavedChangesAway) {
    TestCaller c;
    OpenEditor(c);
    const std::string saved = ReadMainCfg().BoardName.str();
    OpenEntry(c, 0, " Configure General");
    SetField(c, "B", 24, 4, "Half Edited Board");
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    c.Hangup();
    ASSERT_TRUE(WaitForStatus(1, 2, 10000));
    TestCaller next;
    ASSERT_TRUE(next.Connect(port));
    Enter(next);
    EXPECT_NE(next.Screen().find(saved), std::string::npos) << next.Transcript();
    EXPECT_EQ(next.Screen().find("Half Edited Board"), std::string::npos) << next.Transcript();
    EXPECT_EQ(ReadMainCfg().BoardName.str(), saved);
}

// A RAM disk folder set while other nodes run waits until all nodes were down: a node
// that comes up meanwhile joins the running ones in their folder, and the first node
// up after all were down takes the new one.
TEST_F(ConfigEditorCall, ANewWorkFolderWaitsUntilAllNodesWereDown) {
    ASSERT_TRUE(StartNode(2, "", FreePort()));
    TestCaller c;
    OpenEditor(c);
    const fs::path ram = root / "RAMDISK";
    fs::create_directories(ram);
    OpenEntry(c, 1, " Configure Path Names");
    SetField(c, "R", 3, 5, ram.string());
    ASSERT_TRUE(c.WaitFor("The new work folder takes effect when all nodes have restarted.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    BackToMenu(c);
    LeaveEditor(c);
    ASSERT_EQ(ReadMainCfg().RamDiskDir.str(), ram.string());
    // Node 3 comes up beside the running nodes: its status is where theirs is, and it
    // shares their line.
    ASSERT_TRUE(StartNode(3)) << ReadFile(Out(3)) << ReadFile(Log(3));
    EXPECT_FALSE(fs::exists(ram / "NODESTAT"));
    c.TypeLine("Main");
    HangUp(c);
    ASSERT_TRUE(c.WaitClosed(15000)) << c.Transcript();

    // All nodes down, their status records as a take-down leaves them.
    for (auto& n : nodes) n->Stop();
    nodes.clear();
    {
        std::fstream f(root / "MAIN/NODESTAT", std::ios::in | std::ios::out | std::ios::binary);
        for (int n = 0; n <= 3; ++n) {
            f.seekp(256 * n + 1);
            f.write("\0\0", 2);
        }
    }
    auto again = std::make_unique<ChildProgram>();
    ASSERT_TRUE(again->Start(Shell("./TARN-HUB 2 </dev/null"), Out(2)));
    nodes.push_back(std::move(again));
    bool waiting = false;
    for (int waited = 0; waited < 8000 && !waiting; waited += 50) {
        std::ifstream f(ram / "NODESTAT", std::ios::binary);
        f.seekg(256 * 2 + 1);
        unsigned char b[2] = {};
        waiting = f.read(reinterpret_cast<char*>(b), 2) && b[0] + 256 * b[1] == 2;
        if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(waiting) << ReadFile(Log(2));
}

TEST_F(ConfigEditorCall, ListScreensWriteANewAreaWithItsLevelsAndDirectoryAndMoveAWaitingNodeToAnotherPort) {
    // Node 2 waits for callers on a port of its own while the sysop configures.
    const std::uint16_t oldPort2 = FreePort();
    ASSERT_TRUE(StartNode(2, "", oldPort2));
    // Nodes 3 to 22, more than the nodes screen lists.
    {
        std::ofstream f(root / "MAIN/NODES.CFG", std::ios::binary | std::ios::app);
        for (int n = 3; n <= 22; ++n) {
            NodeCfg other{};
            other.ComPort = 1;
            other.LoginType = 2;
            other.ModemInit = "KEEP " + std::to_string(n);
            f.write(reinterpret_cast<const char*>(&other), sizeof other);
        }
    }
    // A board that serves another board and calls no host is the network's central
    // system: it makes network areas and writes their list.
    {
        NetLinkCfg link{};
        link.LinkType = LINK_NODE;
        link.LinkName = "Served Board";
        std::ofstream(root / "MAIN/NETLINKS.CFG", std::ios::binary).write(reinterpret_cast<const char*>(&link), sizeof link);
    }
    TestCaller c;
    OpenEditor(c);
    const std::uint16_t port2 = FreePort();
    // A folder longer than the screen has room for at the field: it scrolls.
    const std::string files = (root / "TESTFILES_OF_THE_BOARD_WITH_A_LONG_NAME").string();
    ASSERT_GT(files.size(), 39u);
    fs::create_directories(files);

    // Areas: Up from the first area wraps to the new row below the four fixed ones.
    OpenEntry(c, 7, " Configure Areas", true);
    c.Type(Up);
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    // The code of an existing area, and one that is no plain code, are refused: the
    // new area stays without a code, and may be given another.
    for (const char* refused : {"main", "../x"}) {
        SetField(c, "c", 50, 7, refused);
        ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    }
    SetField(c, "c", 50, 7, "test");
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    SetField(c, "N", 39, 5, "Test Area");
    ASSERT_TRUE(c.WaitFor(At(35, 8))) << c.Transcript();
    c.Type("t");
    ASSERT_TRUE(c.WaitFor("TarnNet area")) << c.Transcript();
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

    // Nodes: node 2 (below node 1) moves to another port.
    for (int i = 0; i < 3; ++i) {
        c.Type(Up);
        ASSERT_TRUE(c.WaitFor(" Return to BBS")) << c.Transcript();
    }
    OpenEntry(c, 0, " Configure Nodes and Communications", true);
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    c.Type(Down);
    ASSERT_TRUE(c.WaitFor(At(35, 5))) << c.Transcript();
    SetField(c, "D", 32, 9, "telnet:" + std::to_string(port2));
    ASSERT_TRUE(c.WaitFor(At(35, 5))) << c.Transcript();
    c.Type(Up);
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    // Above node 1, the new row: its number is that of a node the list cannot show,
    // and no field key changes it.
    c.Type(Up);
    ASSERT_TRUE(c.WaitFor(At(35, 23))) << c.Transcript();
    c.Type("c");
    // Node 20, the last one listed, is not the last node: Del does not offer it.
    c.Type(Up);
    ASSERT_TRUE(c.WaitFor(At(35, 22))) << c.Transcript();
    const std::size_t beforeDel = c.Screen().size();
    c.Type(DeleteKey);
    c.Type(Down);
    ASSERT_TRUE(c.WaitFor(At(35, 23))) << c.Transcript();
    EXPECT_EQ(c.Screen().find("About to delete", beforeDel), std::string::npos) << c.Transcript();
    c.Type(Down);
    ASSERT_TRUE(c.WaitFor(At(35, 4))) << c.Transcript();
    BackToMenu(c);
    LeaveEditor(c);
    const auto nodeRecords = testsupport::ReadRecords<NodeCfg>((root / "MAIN/NODES.CFG").string());
    ASSERT_EQ(nodeRecords.size(), 23u);
    for (int n = 3; n <= 22; ++n) EXPECT_EQ(nodeRecords[n].ModemInit.str(), "KEEP " + std::to_string(n));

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
    EXPECT_NE(area.AreaFlags & AREAFLAG_TARNNET, 0);
    // The network area list holds the network areas in area order, the new one whole.
    const auto netList = testsupport::ReadRecords<AreaCfg>((root / "ZNETAREA.LST").string());
    ASSERT_EQ(netList.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(netList[i].AreaCode.str(), std::string("0INF 0MAI 0SUP").substr(5 * i, 4));
    EXPECT_EQ(Raw(netList[3]).substr(0, offsetof(AreaCfg, RecNo)), Raw(area).substr(0, offsetof(AreaCfg, RecNo)));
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
    EXPECT_EQ(+node2.ComPort, 5);
    EXPECT_EQ(node2.IODevice.str(), "telnet:" + std::to_string(port2));
    EXPECT_EQ(node2.LoginType, 2);
    EXPECT_EQ(node2.ModemAnswer.str(), "ATA");
    c.TypeLine("Main");
    HangUp(c);

    // Node 2 was told of the change while it waited: it took up its new line, where
    // it answers callers, and no longer listens on the old one.
    ASSERT_TRUE(WaitForFileText(Log(2), "new line for this node: telnet:" + std::to_string(port2), 10000))
        << ReadFile(Log(2));
    // A caller who comes while the node still sets up the modem of its new line is
    // turned away busy, as at any take-up: he calls again.
    bool answered = false;
    std::string seen;
    for (int attempt = 0; attempt < 4 && !answered; ++attempt) {
        TestCaller second;
        ASSERT_TRUE(second.Connect(port2));
        answered = second.WaitFor("\x1B[6n", 8000);
        seen = second.Transcript();
        if (!answered && second.Screen().find("busy") == std::string::npos) break;
    }
    ASSERT_TRUE(answered) << seen;
    TestCaller old;
    EXPECT_FALSE(old.Connect(oldPort2, 300));
    ASSERT_TRUE(nodes.front()->Alive());
}

// The last node deleted on the nodes screen while it waits for callers: told of the
// change, it goes down and stays down, without writing its record back.
TEST_F(ConfigEditorCall, AWaitingNodeWhoseRecordWasDeletedGoesDownWhenTold) {
    ASSERT_TRUE(StartNode(2, "", FreePort()));
    fs::resize_file(root / "MAIN/NODES.CFG", 2 * sizeof(NodeCfg));
    // The notice as the sysop's node sends it when he leaves the editor.
    NodeMsg notice{};
    notice.SenderNode = 1;
    notice.SenderUser = -1;
    notice.TargetNode = 2;
    notice.NMsgKind = NMSG_MAIN_CONFIG;
    notice.NMsgText = "Main Config";
    std::ofstream(root / "MAIN/NODEMSG.002", std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(&notice), sizeof notice);
    ASSERT_TRUE(WaitForFileText(Log(2), "This node was removed from the configuration", 10000)) << ReadFile(Log(2));
    ASSERT_TRUE(WaitForFileText(Log(2), "system down!", 5000)) << ReadFile(Log(2));
    for (int waited = 0; waited < 5000 && nodes.front()->Alive(); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(nodes.front()->Alive());
    EXPECT_EQ(fs::file_size(root / "MAIN/NODES.CFG"), 2 * sizeof(NodeCfg));
    EXPECT_TRUE(fs::exists(root / "TAKEDOWN.2"));
}

TEST_F(ConfigEditorCall, DeletingTheSecondProtocolKeepsTheOthersInOrderAndTheNewRowAppends) {
    const std::string file = (root / "MAIN/PROTOCOL.CFG").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (std::uint16_t i = 0; i < 3; ++i) {
            ProtocolCfg p{};
            p.Letter = static_cast<std::uint8_t>('X' + i);
            p.Name = std::string("Proto ") + static_cast<char>('X' + i);
            p.RecNo = i;
            out.write(reinterpret_cast<const char*>(&p), sizeof p);
        }
    }
    const auto before = testsupport::ReadRecords<ProtocolCfg>(file);
    ASSERT_EQ(before.size(), 3u);
    TestCaller c;
    OpenEditor(c);
    OpenEntry(c, 2, " Configure File Protocols", true);
    ASSERT_TRUE(c.WaitFor(At(35, 11))) << c.Transcript();
    c.Type(Down);
    ASSERT_TRUE(c.WaitFor(At(35, 12))) << c.Transcript();
    // Del asks for a random letter; a wrong key keeps the protocol.
    c.Type(DeleteKey);
    ASSERT_TRUE(c.WaitFor(" About to delete ")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(" Press ")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(" to accept")) << c.Transcript();
    const std::string shown = c.Screen();
    const char letter = shown[shown.rfind(" to accept") - 1];
    c.Type(std::string(1, letter == 'A' ? 'B' : 'A'));
    ASSERT_TRUE(c.WaitFor(At(35, 11))) << c.Transcript();
    EXPECT_EQ(testsupport::ReadRecords<ProtocolCfg>(file).size(), before.size());
    c.Type(Down);
    ASSERT_TRUE(c.WaitFor(At(35, 12))) << c.Transcript();
    c.Type(DeleteKey);
    ASSERT_TRUE(c.WaitFor(" to accept")) << c.Transcript();
    const std::string shown2 = c.Screen();
    c.Type(std::string(1, static_cast<char>(std::tolower(shown2[shown2.rfind(" to accept") - 1]))));
    ASSERT_TRUE(c.WaitFor(At(35, 11))) << c.Transcript();
    // Up from the first protocol is the new row; a letter and a name make it a protocol.
    c.Type(Up);
    ASSERT_TRUE(c.WaitFor(At(35, static_cast<int>(11 + before.size() - 1)))) << c.Transcript();
    SetField(c, "L", 13, 4, "q");
    ASSERT_TRUE(c.WaitFor(At(35, static_cast<int>(11 + before.size() - 1)))) << c.Transcript();
    SetField(c, "N", 22, 4, "Quick");
    ASSERT_TRUE(c.WaitFor(At(35, static_cast<int>(11 + before.size() - 1)))) << c.Transcript();
    // Moving on writes it, and its row shows what was written.
    const std::size_t beforeMove = c.Screen().size();
    c.Type(Down);
    ASSERT_TRUE(c.WaitFor(At(35, static_cast<int>(11 + before.size())))) << c.Transcript();
    EXPECT_NE(c.Screen().find(At(3, static_cast<int>(11 + before.size() - 1)) + "\x1B[0m Q - Quick", beforeMove),
              std::string::npos)
        << c.Transcript();
    BackToMenu(c);

    const auto after = testsupport::ReadRecords<ProtocolCfg>(file);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].Letter, before[0].Letter);
    for (std::size_t i = 1; i + 1 < after.size(); ++i) EXPECT_EQ(after[i].Letter, before[i + 1].Letter) << i;
    EXPECT_EQ(after.back().Letter, 'Q');
    EXPECT_EQ(after.back().Name.str(), "Quick");
    LeaveEditor(c);
    c.TypeLine("Main");
    HangUp(c);
}

// Keys for the random typing: what the screens and the line editor know, and some
// they do not.  CR and ESC only end a burst (see below).
std::string RandomKey(std::mt19937& rng) {
    static const char* const Named[] = {Up, Down, "\x1B[C", "\x1B[D", "\x7F", "\b", "\b\b\b\b\b\b"};
    static const std::string Letters = "BSLNIATORUZXDCHMFPbslniatoruzxdchmfpEGJKQVWYegjkqvwy";
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: case 1: case 2: return std::string(1, Letters[rng() % Letters.size()]);
        case 3: case 4: return std::string(1, static_cast<char>('0' + rng() % 10));
        case 5: case 6: return Named[rng() % std::size(Named)];
        case 7: {
            // A control key (not CR or ESC).
            char k = static_cast<char>(1 + rng() % 31);
            return (k == '\r' || k == '\x1B') ? std::string("?") : std::string(1, k);
        }
        case 8: return std::string(1, static_cast<char>(0x80 + rng() % 0x7F));
        default: {
            // A run of printable text, sometimes long.
            std::string run(std::uniform_int_distribution<int>(1, 90)(rng), ' ');
            for (char& ch : run) ch = static_cast<char>(' ' + rng() % 95);
            return run;
        }
    }
}

TEST_F(ConfigEditorCall, RandomKeysInEveryScreenLeaveTheNodeUpAndEveryRecordValid) {
    const char* env = std::getenv("CONFIG_FUZZ_SECONDS");
    const int seconds = env != nullptr ? std::max(1, std::atoi(env)) : 20;
    const auto seed = static_cast<std::uint32_t>(std::random_device{}());
    std::mt19937 rng(seed);
    RecordProperty("seed", std::to_string(seed));
    std::cout << "random typing for " << seconds << " s, seed " << seed << "\n";

    TestCaller c;
    OpenEditor(c);
    const std::string leaving = "Please wait checking system structure.";
    const std::string menuTitle = "\x1B[33;44;1m Configure System";
    int leaves = 0;
    int selected = 1;  // the menu's selection; it starts at General when the menu opens
    // Back at the menu from wherever the typing left things: Escape leaves a screen
    // (or the menu, which is then opened again); a line input takes Enter, or a
    // number that fits when its old value was a refused one.
    auto toMenu = [&]() -> bool {
        for (int round = 0; round < 40; ++round) {
            const std::size_t mark = c.Screen().size();
            c.Type("\x1B");
            c.Pump(400);
            const std::string since = c.Screen().substr(mark);
            if (since.find(leaving) != std::string::npos) {
                ++leaves;
                if (!c.WaitFor(SysopPrompt, 15000)) return false;
                c.TypeLine("con");
                selected = 1;
                return c.WaitFor(" Return to BBS", 8000);
            }
            if (since.find(menuTitle) != std::string::npos) return true;
            if (since.find(" Configure") != std::string::npos) continue;
            static const char* const Answers[] = {"", "12", "45"};
            const std::string answer = Answers[round % 3];
            c.Type((answer.empty() ? "" : std::string(8, '\b')) + answer + "\r");
            c.Pump(300);
        }
        return false;
    };
    auto open = [&](int entry) {
        for (; selected < entry; ++selected) {
            c.Type(Down);
            c.Pump(60);
        }
        c.Type("\r");
        c.Pump(100);
        if (entry != 8) return;
        // On the areas screen: the main area's directories.
        for (int i = 0; i < 3; ++i) {
            c.Type(Down);
            c.Pump(60);
        }
        c.Type("I");
        c.Pump(100);
    };

    // Each of the eight screens in turn gets its share of the time.
    for (int entry = 1; entry <= 8; ++entry) {
        open(entry);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(seconds * 1000 / 8);
        while (std::chrono::steady_clock::now() < end) {
            // A burst of keys; CR or ESC only as its last key, so that nothing typed
            // after a screen or the editor is left lands anywhere else.
            const std::size_t mark = c.Screen().size();
            std::string burst;
            for (int n = std::uniform_int_distribution<int>(1, 6)(rng); n > 0; --n) burst += RandomKey(rng);
            const int last = std::uniform_int_distribution<int>(0, 7)(rng);
            if (last == 0) burst += "\x1B";
            else if (last <= 2) burst += "\r";
            ASSERT_TRUE(c.Type(burst)) << "seed " << seed;
            c.Pump(last == 0 ? 250 : 40);
            ASSERT_TRUE(c.Connected()) << "seed " << seed << "\n" << c.Transcript();
            if (c.Screen().find(menuTitle, mark) != std::string::npos) open(entry);
        }
        ASSERT_TRUE(toMenu()) << "seed " << seed << "\n" << c.Transcript();
    }

    // Leaving the editor saves what the typing left.
    bool left = false;
    for (int round = 0; round < 5 && !left; ++round) {
        const std::size_t mark = c.Screen().size();
        c.Type("\x1B");
        c.Pump(400);
        left = c.Screen().find(leaving, mark) != std::string::npos;
        if (!left) {
            ASSERT_TRUE(toMenu()) << "seed " << seed << "\n" << c.Transcript();
        }
    }
    ASSERT_TRUE(left) << "seed " << seed << "\n" << c.Transcript();
    ASSERT_TRUE(c.WaitFor(SysopPrompt, 15000)) << "seed " << seed << "\n" << c.Transcript();
    std::cout << "the editor was left " << leaves << " times on the way; screens opened:";
    for (const char* title : {"General", "Path Names", "Archive programs", "Timed Events", "Nodes and", "File Protocols",
                              "Net-links", "Areas", "Directories"}) {
        std::size_t n = 0;
        for (std::size_t at = c.Screen().find(std::string(" Configure ") + title); at != std::string::npos;
             at = c.Screen().find(std::string(" Configure ") + title, at + 1))
            ++n;
        std::cout << " " << title << " " << n;
    }
    std::cout << "\n";
    ASSERT_TRUE(nodes.front()->Alive());

    // Every record file holds whole records, and every setting is in its range.
    for (const auto& [file, size] : {std::pair{"MAIN/LUMA.CFG", 4096}, std::pair{"MAIN/NODES.CFG", 256},
                                     std::pair{"MAIN/AREAS.CFG", 128}}) {
        const auto length = fs::file_size(root / file);
        EXPECT_GT(length, 0u) << file;
        EXPECT_EQ(length % size, 0u) << file;
    }
    for (const auto& entry : fs::directory_iterator(root / "MAIN")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("DIRS", 0) == 0) {
            EXPECT_EQ(fs::file_size(entry.path()) % DIRCFG_SIZE, 0u) << name;
        }
        if (name == "PROTOCOL.CFG") {
            EXPECT_EQ(fs::file_size(entry.path()) % PROTOCOLCFG_SIZE, 0u) << name;
        }
        if (name == "NETLINKS.CFG") {
            EXPECT_EQ(fs::file_size(entry.path()) % NETLINKCFG_SIZE, 0u) << name;
        }
    }
    const MainCfg cfg = ReadMainCfg();
    EXPECT_GE(+cfg.InactivityTime, 30) << "seed " << seed;
    EXPECT_LE(cfg.NewUserLevel, 15) << "seed " << seed;
    EXPECT_GE(+cfg.NewUserTime, 10) << "seed " << seed;
    EXPECT_GE(cfg.ResponseTime, 10) << "seed " << seed;
    EXPECT_LE(cfg.ResponseTime, 250) << "seed " << seed;
    EXPECT_EQ(cfg.SysOpName.str(), "Sam Sysop") << "seed " << seed;
    for (const TimedEvent& e : cfg.Events) {
        EXPECT_LE(e.Hour, 23) << "seed " << seed;
        EXPECT_LE(e.Minute, 59) << "seed " << seed;
        EXPECT_EQ(e.Weekdays & 0x80, 0) << "seed " << seed;
    }
    for (std::uint8_t d : cfg.CdromDrives) EXPECT_TRUE(d == 0 || d == ' ' || (d >= 'A' && d <= 'Z')) << int(d) << " seed " << seed;
    const auto nodeRecords = testsupport::ReadRecords<NodeCfg>((root / "MAIN/NODES.CFG").string());
    ASSERT_GE(nodeRecords.size(), 2u) << "seed " << seed;
    for (const NodeCfg& n : nodeRecords) {
        EXPECT_GE(+n.ComPort, 0) << "seed " << seed;
        EXPECT_LE(+n.ComPort, 5) << "seed " << seed;
        EXPECT_LE(n.LoginType, 3) << "seed " << seed;
    }
    const auto areas = testsupport::ReadRecords<AreaCfg>((root / "MAIN/AREAS.CFG").string());
    std::set<std::string> codes;
    for (const AreaCfg& a : areas) {
        if (a.AreaCode.empty()) continue;
        EXPECT_TRUE(codes.insert(a.AreaCode.str()).second) << "two areas " << a.AreaCode.str() << " seed " << seed;
    }
    for (const char* fixed : {"0INF", "0MAI", "MAIN", "0SUP"}) EXPECT_EQ(codes.count(fixed), 1u) << fixed;

    // The board goes on: the sysop leaves the sysop menu and logs off.
    c.TypeLine("Main");
    HangUp(c);
    ASSERT_TRUE(c.WaitClosed(15000)) << c.Transcript();
}

}  // namespace
}  // namespace e2e
