// External programs on a telnet caller's line: lrzsz both ways through the pump, a
// transfer cut off, a caller that stops reading, and a door on a pseudo-terminal.
#include <chrono>
#include <thread>

#include "support/modem_node_fixture.h"

namespace e2e {
namespace {

using LineTransfer = ModemNodeTest;

// Milliseconds on the steady clock, used only for differences, so the clock's epoch does not
// matter.
long long Ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Turns a path into the string form that the file helpers and RunLocal take.
std::string N(const std::filesystem::path& p) { return p.string(); }

TEST_F(LineTransfer, SzOnTheNodeRzAtTheCaller) {
    // Each case is one call, and all of its files go to the node's sz in a single command line.
    struct Case {
        std::vector<std::pair<std::string, std::size_t>> files;
    } cases[] = {
        {{{"big.bin", 1024 * 1024}}},
        {{{"one.bin", 100 * 1000}, {"two.bin", 1}, {"three.bin", 300 * 1000}}},
    };
    ASSERT_TRUE(StartNode("A"));
    // Counts the calls so far, so each log wait asks for the n-th matching line and cannot be
    // satisfied by an earlier call's line.
    int call = 0;
    for (const auto& k : cases) {
        ++call;
        std::string cmd = "sz";
        // Within a case, each file gets its own seed, so no two files of one transfer have the
        // same content.
        unsigned seed = 1;
        for (const auto& f : k.files) {
            ASSERT_TRUE(WriteRandomFile(N(nodeDir / f.first), f.second, seed++));
            cmd += " " + f.first;
        }
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        ASSERT_TRUE(c.WaitFor("> "));
        c.TypeLine(cmd);
        // Waiting for the echoed command means the node has taken the line before rz starts at the
        // caller.
        ASSERT_TRUE(c.WaitFor(cmd + "\r\n")) << c.Transcript();
        long long start = Ms();
        int rc = c.RunLocal({"rz", "-q", "-y"}, N(callerDir), 30000);
        long long took = Ms() - start;
        EXPECT_EQ(rc, 0) << c.Transcript();
        // The 10 second bound is far below RunLocal's 30 second limit, so a transfer that stalls
        // and then finishes still fails here.
        EXPECT_LT(took, 10000) << "the transfer stalled";
        for (const auto& f : k.files) EXPECT_TRUE(SameFile(N(nodeDir / f.first), N(callerDir / f.first))) << f.first;
        ASSERT_TRUE(WaitForFileText(LogOf("A"), "PROGRAM: started=1 exit=0 timeout=0 lost=0", 5000, call));
        c.TypeLine("bye");
        EXPECT_TRUE(c.WaitFor("Goodbye!")) << c.Transcript();
        // For call 1 this waits for the second waiting line, the one after the hang-up, so the
        // next call meets a waiting node.
        ASSERT_TRUE(WaitForFileText(LogOf("A"), "STATE: waiting", 5000, call + 1));
    }
}

TEST_F(LineTransfer, RzOnTheNodeSzAtTheCaller) {
    ASSERT_TRUE(StartNode("A"));
    ASSERT_TRUE(WriteRandomFile(N(callerDir / "up.bin"), 1024 * 1024, 9));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(c.WaitFor("> "));
    c.TypeLine("rz");
    ASSERT_TRUE(c.WaitFor("rz\r\n")) << c.Transcript();
    long long start = Ms();
    EXPECT_EQ(c.RunLocal({"sz", "-q", "up.bin"}, N(callerDir), 30000), 0) << c.Transcript();
    EXPECT_LT(Ms() - start, 10000) << "the transfer stalled";
    ASSERT_TRUE(WaitForFileText(LogOf("A"), "PROGRAM: started=1 exit=0 timeout=0 lost=0"));
    EXPECT_TRUE(SameFile(N(callerDir / "up.bin"), N(nodeDir / "up.bin")));
    // The line is the node's again.
    EXPECT_TRUE(c.WaitFor("EXIT 0")) << c.Transcript();
    c.TypeLine("still there?");
    EXPECT_TRUE(c.WaitFor("You typed: still there?")) << c.Transcript();
}

TEST_F(LineTransfer, TransferCutOffMidwayFailsAndTheLineStaysUsable) {
    ASSERT_TRUE(StartNode("A"));
    ASSERT_TRUE(WriteRandomFile(N(nodeDir / "huge.bin"), 8 * 1024 * 1024, 3));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        ASSERT_TRUE(c.WaitFor("> "));
        c.TypeLine("sz huge.bin");
        ASSERT_TRUE(c.WaitFor("sz huge.bin\r\n"));
        // The connection is cut partway through the 8 MiB file, so rz must fail; leaving the block
        // then destroys the caller.
        EXPECT_NE(c.RunLocalAndCut({"rz", "-q", "-y"}, N(callerDir), 30000, 300 * 1000), 0);
    }
    ASSERT_TRUE(WaitForFileText(LogOf("A"), "PROGRAM: started=1", 10000));
    std::string log = ReadFile(LogOf("A"));
    // The log holds this single PROGRAM line, so these counts say it did not exit with 0 and was
    // logged as lost exactly once.
    EXPECT_EQ(CountText(log, "exit=0 "), 0) << log;
    EXPECT_EQ(CountText(log, "lost=1"), 1) << log;
    // The node waits again and the next caller gets through.
    ASSERT_TRUE(WaitForFileText(LogOf("A"), "STATE: waiting", 5000, 2));
    TestCaller next;
    ASSERT_TRUE(next.Connect(port));
    EXPECT_TRUE(next.WaitFor("Welcome to node A")) << next.Transcript();
}

TEST_F(LineTransfer, WatchdogEndsATransferToACallerWhoStopsReading) {
    ASSERT_TRUE(StartNode("A", {"--limit-ms", "1500"}));
    ASSERT_TRUE(WriteRandomFile(N(nodeDir / "huge.bin"), 16 * 1024 * 1024, 4));
    TestCaller c;
    // A small receive buffer lets the node's writes back up soon after the caller stops reading,
    // well within the 1500 ms limit.
    c.SetReceiveBuffer(16 * 1024);
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(c.WaitFor("> "));
    c.TypeLine("sz huge.bin");
    long long start = Ms();
    // The caller reads nothing more while the connection stays open.
    ASSERT_TRUE(WaitForFileText(LogOf("A"), "timeout=1", 8000)) << ReadFile(LogOf("A"));
    // The 1500 ms limit plus slack for the watchdog to act and for the log line to appear.
    EXPECT_LT(Ms() - start, 1500 + 2000 + 2000);
    // Once the caller reads again, the node is there.
    EXPECT_TRUE(c.WaitFor("\r\nEXIT ", 10000));
    // An empty line first ends any half line left over from the cut transfer before hello is
    // typed.
    c.TypeLine("");
    c.TypeLine("hello");
    EXPECT_TRUE(c.WaitFor("You typed: hello", 5000)) << c.Transcript();
}

TEST_F(LineTransfer, DoorRunsOnAPseudoTerminal) {
    ASSERT_TRUE(StartNode("A"));
    TestCaller c;
    // Lines end with a bare CR, as a terminal sends them to the door.
    c.SetEnter(TestCaller::Enter::Cr);
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(c.WaitFor("> "));
    c.TypeLine("door");
    ASSERT_TRUE(c.WaitFor("DOOR: on a terminal")) << c.Transcript();
    // 0xFF is the telnet command byte; the expected reply shows it reaches the door as a plain
    // data byte.
    c.TypeLine("abc\xFF");
    EXPECT_TRUE(c.WaitFor("DOOR: got abc\xFF")) << c.Transcript();
    EXPECT_TRUE(c.WaitFor("EXIT 0")) << c.Transcript();
}

}  // namespace
}  // namespace e2e
