// tarn-cfg on a board made by /INIT: fields set by name read back through the library
// as set, values that do not fit refused with the reason and nothing written, the
// text and JSON forms of show, and the next node added as a copy of the last.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/node_records.h"
#include "luma16.h"
#include "support/board_program.h"
#include "support/library_board.h"
#include "support/program_run.h"

using testsupport::BoardProgram;
using testsupport::ReadWholeFile;
using testsupport::RunIn;
using testsupport::RunResult;

namespace {

// BINARY_DIR comes from the build, so the test runs the tarn-cfg binary built alongside it.
const std::string TarnCfg = std::string(BINARY_DIR) + "/tarn-cfg";

class TarnCfgTest : public ::testing::Test {
protected:
    // Every test starts from a fresh board made by /INIT. The init output is printed only if
    // MAIN/LUMA.CFG did not appear.
    void SetUp() override {
        const RunResult init = board_.Run({"/INIT"});
        ASSERT_TRUE(std::filesystem::exists(board_.File("MAIN/LUMA.CFG"))) << init.Output;
    }
    // The program path and "--board" with the root go in front of the arguments. args is taken by
    // value, so the caller's vector is left as it was.
    RunResult Cfg(std::vector<std::string> args) const {
        args.insert(args.begin(), {TarnCfg, "--board", board_.Root()});
        return RunIn(board_.Root(), args);
    }
    // The board's three configuration files as they lie on disk.
    std::string ConfigFiles() const {
        // Concatenating the three files gives one snapshot, so a single comparison shows whether
        // any byte in any of them changed.
        return ReadWholeFile(board_.File("MAIN/LUMA.CFG")) + ReadWholeFile(board_.File("MAIN/NODES.CFG")) +
               ReadWholeFile(board_.File("MAIN/AREAS.CFG"));
    }
    BoardProgram board_;
};

// Turns a PString into std::string, so EXPECT_EQ compares and prints plain text.
template <std::size_t N>
std::string Str(const PString<N>& p) { return p.str(); }

// One read of each record the set cases touch: main, node record 1, area record 2 and area record
// 0, whose code is checked to be MAIN.
struct Records {
    MainCfg Main;
    NodeCfg Node1;
    AreaCfg Area2;
    AreaCfg AreaMain;
};

// Checks run only after every case has been applied. The cases therefore set distinct fields, so
// that none overwrites what another checks.
struct SetCase {
    std::vector<std::string> Args;
    std::function<void(const Records&)> Check;
};

TEST_F(TarnCfgTest, SetsFieldsThatFitAndTheLibraryReadsThemBack) {
    const std::string init60(60, 'I'), name30(30, 'N');
    const std::vector<SetCase> cases{
        {{"main", "set", "BoardName=The Lighthouse", "SysOpName=Ada Keeper"},
         [](const Records& r) {
             EXPECT_EQ(Str(r.Main.BoardName), "The Lighthouse");
             EXPECT_EQ(Str(r.Main.SysOpName), "Ada Keeper");
         }},
        {{"main", "set", "ResponseTime=250", "InactivityTime=30", "NewUserLevel=0x0F", "IdentifyWait=3"},
         [](const Records& r) {
             EXPECT_EQ(r.Main.ResponseTime, 250);
             // The unary plus promotes a narrow field to int, so a failure prints a number instead
             // of a character.
             EXPECT_EQ(+r.Main.InactivityTime, 30);
             EXPECT_EQ(r.Main.IdentifyWait, 3);
             EXPECT_EQ(r.Main.NewUserLevel, 15);
         }},
        {{"main", "set", "QwkId=lights2"},
         [](const Records& r) { EXPECT_EQ(Str(r.Main.QwkId), "LIGHTS2"); }},
        {{"main", "set", "OwnAddress=2.3.400"},
         [](const Records& r) {
             // "2.3.400" is stored as four bytes: 2, 3, then 400 low byte first, which is 144 and
             // 1.
             const std::uint8_t want[4] = {2, 3, 400 & 0xFF, 400 >> 8};
             EXPECT_EQ(std::memcmp(r.Main.OwnAddress, want, 4), 0);
         }},
        {{"main", "set", "Events[9].Hour=23", "Events[9].Weekdays=127", "CdromDrives[7]=68"},
         [](const Records& r) {
             EXPECT_EQ(r.Main.Events[9].Hour, 23);
             EXPECT_EQ(r.Main.Events[9].Weekdays, 127);
             EXPECT_EQ(r.Main.Events[8].Hour, 0);
             EXPECT_EQ(r.Main.CdromDrives[7], 68);
         }},
        {{"main", "set", "systempassword=SECRET", "Location="},
         [](const Records& r) {
             EXPECT_EQ(Str(r.Main.SystemPassword), "SECRET");
             EXPECT_EQ(Str(r.Main.Location), "");
         }},
        {{"node", "1", "set", "ComPort=5", "IODevice=telnet:2323"},
         [](const Records& r) {
             EXPECT_EQ(+r.Node1.ComPort, 5);
             EXPECT_EQ(Str(r.Node1.IODevice), "telnet:2323");
             EXPECT_EQ(+r.Node1.InitBaud, 9600);  // untouched
         }},
        {{"node", "1", "set", "LoginType=3", "RingsBeforeAnswer=255", "ModemInit=" + init60},
         [init60](const Records& r) {
             EXPECT_EQ(r.Node1.LoginType, 3);
             EXPECT_EQ(r.Node1.RingsBeforeAnswer, 255);
             EXPECT_EQ(Str(r.Node1.ModemInit), init60);
             EXPECT_EQ(Str(r.Node1.ModemAnswer), "ATA");  // untouched
         }},
        {{"area", "2", "set", "OldMsgs=65535", "AccessRights[15]=127", "Name=" + name30},
         [name30](const Records& r) {
             EXPECT_EQ(+r.Area2.OldMsgs, 65535);
             EXPECT_EQ(r.Area2.AccessRights[15], 127);
             EXPECT_EQ(r.Area2.AccessRights[14], 3);  // untouched
             EXPECT_EQ(Str(r.Area2.Name), name30);
         }},
        {{"area", "MAIN", "set", "FileCode=0INF"},
         [](const Records& r) { EXPECT_EQ(Str(r.AreaMain.FileCode), "0INF"); }},
    };
    for (const SetCase& c : cases) {
        const RunResult r = Cfg(c.Args);
        // A successful set exits 0 and prints nothing. The message names the command word and the
        // last assignment.
        EXPECT_EQ(r.ExitCode, 0) << c.Args[2] << " " << c.Args.back() << "\n" << r.Output;
        EXPECT_EQ(r.Output, "") << c.Args.back();
    }
    // The values are read back through the library itself, not by decoding the files in the test.
    EXPECT_TRUE(testsupport::RunWithLibrary(board_.Root(), [&] {
        Records rec{};
        ASSERT_TRUE(FIOREADMAINCFG(&rec.Main));
        ASSERT_TRUE(FIOREADNODECFG(&rec.Node1, 1));
        ASSERT_TRUE(FIOREADAREACFG(&rec.Area2, 2));
        ASSERT_TRUE(FIOREADAREACFG(&rec.AreaMain, 0));
        ASSERT_EQ(Str(rec.AreaMain.AreaCode), "MAIN");
        for (const SetCase& c : cases) c.Check(rec);
    }));
}

// Exit code 1 marks a value or target the board refuses; 2 marks a command line that cannot be
// understood.
struct Refusal {
    std::vector<std::string> Args;
    int ExitCode;
    std::string Says;
};

TEST_F(TarnCfgTest, RefusesWhatDoesNotFitWithTheReasonAndWritesNothing) {
    // Refusals cover range and length limits, unknown fields and indexes, fields kept by the
    // library and unopenable IODevice forms. They also cover missing nodes and areas, a node added
    // out of order and malformed command lines.
    const std::vector<Refusal> cases{
        {{"node", "1", "set", "ComPort=6"}, 1, "ComPort takes a number from 0 to 5, not 6; nothing was changed"},
        {{"node", "1", "set", "ComPort=-1"}, 1, "ComPort takes a number from 0 to 5, not -1"},
        {{"node", "1", "set", "ComPort=five"}, 1, "ComPort takes a whole number, not \"five\""},
        {{"node", "1", "set", "ComPort=5x"}, 1, "ComPort takes a whole number, not \"5x\""},
        {{"node", "1", "set", "InitBaud=115200"}, 1, "InitBaud takes a number from 0 to 65535, not 115200"},
        {{"node", "1", "set", "IODevice=telnet:127.0.0.1:2323"}, 1,
         "IODevice holds at most 16 characters; \"telnet:127.0.0.1:2323\" has 21"},
        // The first assignment fits, the second does not: neither is written.
        {{"node", "1", "set", "ComPort=5", "IODevice=telnet:127.0.0.1:2323"}, 1, "nothing was changed"},
        {{"node", "1", "set", "Foo=1"}, 1, "the node configuration has no field \"Foo\""},
        {{"node", "1", "set", "Reserved2=1"}, 1, "has no field \"Reserved2\""},
        {{"node", "1", "set", "RecNo=4"}, 1, "RecNo is the record's number, kept by the library and cannot be set"},
        {{"node", "1", "set", "ComPort"}, 1, "\"ComPort\" is no FIELD=VALUE"},
        {{"main", "set", "BoardName=" + std::string(31, 'B')}, 1, "BoardName holds at most 30 characters"},
        {{"main", "set", "BoardName=A\tB"}, 1, "BoardName cannot hold control characters"},
        {{"main", "set", "QwkId=../X"}, 1, "QwkId holds only letters and digits"},
        {{"main", "set", "QwkId=TOOLONGID"}, 1, "QwkId holds at most 8 characters"},
        {{"main", "set", "ResponseTime=9"}, 1, "ResponseTime takes a number from 10 to 250, not 9"},
        {{"main", "set", "NewUserTime=65536"}, 1, "NewUserTime takes a number from 10 to 65535"},
        {{"main", "set", "InactivityTime=29"}, 1, "InactivityTime takes a number from 30 to 65535"},
        {{"main", "set", "IdentifyWait=0"}, 1, "IdentifyWait takes a number from 1 to 255"},
        {{"main", "set", "Events[0].Hour=24"}, 1, "Events[0].Hour takes a number from 0 to 23, not 24"},
        {{"main", "set", "Events[10].Hour=1"}, 1, "has no field \"Events[10].Hour\""},
        {{"main", "set", "OwnAddress=1.2"}, 1, "OwnAddress takes an address a.b.c"},
        {{"main", "set", "OwnAddress=1.2.65536"}, 1, "OwnAddress takes an address a.b.c"},
        {{"main", "set", "OwnAddress=256.2.3"}, 1, "OwnAddress takes an address a.b.c"},
        {{"main", "set", "Version=9"}, 1, "Version is the board's format version"},
        {{"area", "0", "set", "AreaCode=ABCD"}, 1, "AreaCode names the area's message files and cannot be set"},
        {{"area", "0", "set", "AccessRights[16]=1"}, 1, "the message area has no field \"AccessRights[16]\""},
        {{"area", "0", "set", "AccessRights[0]=128"}, 1, "AccessRights[0] takes a number from 0 to 127"},
        {{"node", "9", "show"}, 1, "the board has no node 9 (nodes 0..1"},
        {{"area", "9", "show"}, 1, "the board has no area 9"},
        {{"area", "NONE", "show"}, 1, "the board has no area with code NONE"},
        {{"node", "1", "get", "Nothing"}, 1, "has no field \"Nothing\""},
        {{"main", "get", "Nothing"}, 1, "(tarn-cfg main show lists them)"},
        {{"node", "1", "set", "IODevice=telnet:99999"}, 1, "a node cannot open \"telnet:99999\""},
        {{"node", "1", "set", "IODevice=bogus"}, 1, "a node cannot open \"bogus\": IODevice takes telnet:PORT"},
        {{"node", "1", "set", "IODevice=tcp:host:"}, 1, "a node cannot open"},
        {{"node", "1", "set", "IODevice=telnet::23"}, 1, "a node cannot open"},
        {{"node", "1", "set", "IODevice=ssh:0"}, 1, "a node cannot open \"ssh:0\""},
        {{"node", "1", "set", "IODevice=web:70000"}, 1, "a node cannot open \"web:70000\""},
        {{"main", "set", "WebTrustProxy=2"}, 1, "WebTrustProxy takes a number from 0 to 1"},
        {{"node", "1", "add"}, 1, "node 1 exists already"},
        {{"node", "3", "add"}, 1, "the next new node is node 2, not 3"},
        {{"node", "x", "show"}, 2, "\"x\" is no node number"},
        {{"node"}, 2, "node needs a number"},
        {{"main"}, 2, "say show, get or set"},
        {{"main", "drop"}, 2, "unknown \"drop\""},
        {{"users"}, 2, "unknown \"users\""},
        {{}, 2, "say what to show or set"},
    };
    // Snapshot taken before any refusal, compared once after all of them.
    const std::string before = ConfigFiles();
    for (const Refusal& c : cases) {
        const RunResult r = Cfg(c.Args);
        EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Says << "\n" << r.Output;
        // rfind with position 0 only matches at the start, so this checks the "tarn-cfg: " prefix.
        EXPECT_EQ(r.Output.rfind("tarn-cfg: ", 0), 0u) << r.Output;
        EXPECT_NE(r.Output.find(c.Says), std::string::npos) << r.Output;
    }
    // No refusal may have written anything, including the case whose first assignment alone would
    // have fit.
    EXPECT_EQ(ConfigFiles(), before);
}

// Every line of show is plain ASCII, so that text tools take it: the code page's bytes
// (the Version's) and control bytes appear as \xNN, a backslash doubled.
TEST_F(TarnCfgTest, ShowPrintsTextFieldsAsPlainAscii) {
    // The value is C:\BBS with a single backslash, which show must print doubled.
    ASSERT_EQ(Cfg({"main", "set", "Location=C:\\BBS"}).ExitCode, 0);
    const std::string main = Cfg({"main", "show"}).Output;
    EXPECT_EQ(main.rfind("Version=Tarn HUB/2 v1.0\\xE13\n", 0), 0u) << main;
    EXPECT_NE(main.find("\nLocation=C:\\\\BBS\n"), std::string::npos) << main;
    // Char is checked byte by byte: only newline and printable ASCII 0x20 to 0x7E may appear.
    for (const char c : main) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
    // get prints the value alone, escaped as in show.
    EXPECT_EQ(Cfg({"main", "get", "Version"}).Output, "Tarn HUB/2 v1.0\\xE13\n");
}

// A change tells every node that is up (waiting or in a call) to read the configuration
// again: the configuration notice lands in its message file; a node that is down gets none.
TEST_F(TarnCfgTest, AChangeTellsTheRunningNodesToReload) {
    {
        // Four status records, for nodes 0 to 3. Status 0 is down, 2 waiting and 10 in a call.
        std::ofstream stat(board_.File("MAIN/NODESTAT"), std::ios::binary | std::ios::trunc);
        const std::uint16_t status[] = {0, 2, 0, 10};  // node 1 waits, node 3 is in a call
        for (const std::uint16_t s : status) {
            NodeStat rec{};
            rec.Status = s;
            stat.write(reinterpret_cast<const char*>(&rec), sizeof rec);
        }
    }
    // Removing the message files first means anything found afterwards was written by this change.
    for (const char* f : {"MAIN/NODEMSG.000", "MAIN/NODEMSG.001", "MAIN/NODEMSG.002", "MAIN/NODEMSG.003"})
        std::filesystem::remove(board_.File(f));
    ASSERT_EQ(Cfg({"main", "set", "BoardName=The Lighthouse"}).ExitCode, 0);
    for (const int n : {1, 3}) {
        const std::string box = ReadWholeFile(board_.File("MAIN/NODEMSG.00" + std::to_string(n)));
        // Exactly one record, so the change sent one notice per running node and no more.
        ASSERT_EQ(box.size(), sizeof(NodeMsg)) << n;
        NodeMsg msg{};
        std::memcpy(&msg, box.data(), sizeof msg);
        EXPECT_EQ(msg.NMsgKind, NMSG_MAIN_CONFIG);
        EXPECT_EQ(msg.NMsgText.str(), "Main Config");
        EXPECT_EQ(+msg.SenderUser, -1);
        EXPECT_EQ(+msg.TargetNode, n);
    }
    // The down nodes 0 and 2 must hold nothing.
    for (const char* f : {"MAIN/NODEMSG.000", "MAIN/NODEMSG.002"})
        EXPECT_LE(testsupport::ReadWholeFile(board_.File(f)).size(), 0u) << f;
    // A refused change tells nobody.
    ASSERT_EQ(Cfg({"main", "set", "ResponseTime=9"}).ExitCode, 1);
    // Node 1 still holds only the notice from the accepted change.
    EXPECT_EQ(ReadWholeFile(board_.File("MAIN/NODEMSG.001")).size(), sizeof(NodeMsg));
}

TEST_F(TarnCfgTest, NoBoardIsNamedAsSuch) {
    testsupport::TempDir empty;
    // Without --board the current directory is taken as the board, and the message names it as
    // ".".
    const RunResult r = RunIn(empty.Path().string(), {TarnCfg, "main", "show"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Output, "tarn-cfg: no board at . (MAIN/LUMA.CFG is missing; ./TARN-HUB /INIT sets one up)\n");
}

TEST_F(TarnCfgTest, ShowsFieldsAsLinesOrJsonAndGetsOneValue) {
    // The quote and trailing backslash in Location test the JSON escaping checked further down.
    ASSERT_EQ(Cfg({"main", "set", "SystemPassword=SECRET", "Location=Say \"hi\"\\"}).ExitCode, 0);
    ASSERT_EQ(Cfg({"node", "1", "set", "ComPort=5", "IODevice=telnet:2323"}).ExitCode, 0);

    const std::string node = Cfg({"node", "1", "show"}).Output;
    // show without names lists every field from ComPort on. InitBaud 9600, LockBaud 1, LoginType 2
    // and ModemInit ATZ are the /INIT defaults.
    EXPECT_EQ(node.rfind("ComPort=5\nInitBaud=9600\nLockBaud=1\nLoginType=2\nModemInit=ATZ\n", 0), 0u) << node;
    EXPECT_NE(node.find("\nIODevice=telnet:2323\nRecNo=1\n"), std::string::npos) << node;
    // get takes the field name in any case and prints only the value.
    EXPECT_EQ(Cfg({"node", "1", "get", "iodevice"}).Output, "telnet:2323\n");
    // When fields are named, show prints them in the order named, in both text and JSON.
    EXPECT_EQ(Cfg({"node", "1", "show", "IODevice", "ComPort"}).Output, "IODevice=telnet:2323\nComPort=5\n");
    EXPECT_EQ(Cfg({"node", "1", "show", "--json", "ComPort", "IODevice"}).Output,
              "{\"ComPort\":5,\"IODevice\":\"telnet:2323\"}\n");

    // The system password shows only when named.
    const std::string main = Cfg({"main", "show"}).Output;
    // show masks the password in both forms; only get with its name prints it.
    EXPECT_NE(main.find("\nSystemPassword=********\n"), std::string::npos) << main;
    EXPECT_EQ(main.find("SECRET"), std::string::npos);
    EXPECT_EQ(Cfg({"main", "get", "SystemPassword"}).Output, "SECRET\n");
    EXPECT_NE(main.find("\nEvents[9].LastRunDay=0\n"), std::string::npos);

    const std::string json = Cfg({"main", "show", "--json"}).Output;
    EXPECT_EQ(json.find("SECRET"), std::string::npos);
    EXPECT_NE(json.find("\"SystemPassword\":\"********\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"Location\":\"Say \\\"hi\\\"\\\\\""), std::string::npos) << json;
    // Defaults from /INIT, such as InactivityTime 180 and IdentifyWait 15. Events and CdromDrives
    // appear as JSON arrays, with events as objects.
    EXPECT_NE(json.find("\"InactivityTime\":180,\"IdentifyWait\":15,\"NetUnpackLimit\":0,\"WebTrustProxy\":0,\"Events\":[{\"Hour\":0,\"Minute\":0,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"LastRunDay\":0}],\"ArcPath\":"), std::string::npos) << json;
    EXPECT_NE(json.find(",\"CdromDrives\":[0,0,0,0,0,0,0,0],\"QwkId\":\"\"}\n"), std::string::npos) << json;
    // The version's code page byte appears as its byte value.
    EXPECT_NE(json.find("\"Version\":\"Tarn HUB/2 v1.0\\u00e13\""), std::string::npos) << json;

    // Area 0SUP is record 3. AccessRights lists all 16 entries, the last one 67.
    EXPECT_EQ(Cfg({"area", "0SUP", "show", "--json"}).Output,
              "{\"Name\":\"Luma Support\",\"AreaCode\":\"0SUP\",\"FileCode\":\"MAIN\",\"DoorCode\":\"MAIN\","
              "\"BullCode\":\"0SUP\",\"OldMsgs\":25,\"AreaFlags\":23,"
              "\"AccessRights\":[3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,67],\"RecNo\":3}\n");
    // "areas" lists each area's number, code and name; "nodes" lists each node's ComPort and
    // IODevice.
    EXPECT_EQ(Cfg({"areas"}).Output,
              "0 MAIN Main Board\n1 0INF Info from TarnNet\n2 0MAI Mail Box (Local & TarnNet)\n3 0SUP Luma Support\n");
    EXPECT_EQ(Cfg({"nodes"}).Output, "0 ComPort=0 IODevice=\n1 ComPort=5 IODevice=telnet:2323\n");
}

TEST_F(TarnCfgTest, AddsTheNextNodeAsACopyOfTheLast) {
    ASSERT_EQ(Cfg({"node", "1", "set", "ComPort=5", "IODevice=telnet:2323"}).ExitCode, 0);
    // An assignment out of range refuses the whole add, so node 2 is still the next new node
    // afterwards.
    const RunResult bad = Cfg({"node", "2", "add", "ComPort=7"});
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_NE(bad.Output.find("ComPort takes a number from 0 to 5, not 7; node 2 is not added"), std::string::npos);
    // Node 2 copies node 1, including ComPort 5, with only IODevice replaced.
    const RunResult r = Cfg({"node", "2", "add", "IODevice=telnet:2424"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    // Adding with no assignments copies the last node, so node 3 takes node 2's IODevice.
    EXPECT_EQ(Cfg({"node", "3", "add"}).ExitCode, 0);
    EXPECT_TRUE(testsupport::RunWithLibrary(board_.Root(), [] {
        // Four nodes: 0 from /INIT, 1, and the added 2 and 3.
        ASSERT_EQ(FIOGETNODECNT(), 4);
        NodeCfg one{}, two{}, three{};
        ASSERT_TRUE(FIOREADNODECFG(&one, 1) && FIOREADNODECFG(&two, 2) && FIOREADNODECFG(&three, 3));
        EXPECT_EQ(+two.ComPort, 5);
        EXPECT_EQ(Str(two.IODevice), "telnet:2424");
        EXPECT_EQ(Str(two.ModemInit), Str(one.ModemInit));
        // RecNo is not copied; each new node carries its own number.
        EXPECT_EQ(+two.RecNo, 2);
        EXPECT_EQ(Str(three.IODevice), "telnet:2424");
        EXPECT_EQ(+three.RecNo, 3);
    }));
    // An SSH line is a line a node can open.
    const RunResult ssh = Cfg({"node", "3", "set", "IODevice=ssh:127.1:2222"});
    EXPECT_EQ(ssh.ExitCode, 0) << ssh.Output;
    EXPECT_EQ(Cfg({"node", "3", "get", "IODevice"}).Output, "ssh:127.1:2222\n");
    // So is a web line, and the trust in its proxy is a setting of the board.
    EXPECT_EQ(Cfg({"node", "3", "set", "IODevice=web:127.1:8080"}).ExitCode, 0);
    EXPECT_EQ(Cfg({"node", "3", "get", "IODevice"}).Output, "web:127.1:8080\n");
    // 1 is the top of WebTrustProxy's range of 0 to 1; 2 was refused above.
    EXPECT_EQ(Cfg({"main", "set", "WebTrustProxy=1"}).ExitCode, 0);
    EXPECT_EQ(Cfg({"main", "get", "WebTrustProxy"}).Output, "1\n");
}

}  // namespace
