// Callers on the virtual modem: the answer, the greeting, echo, hang-up, several nodes
// on one port, a real telnet program, lost connections, hostile option traffic and
// callers who leave input behind.
#include <signal.h>
#include <sys/socket.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "support/modem_node_fixture.h"

namespace e2e {
namespace {

using ModemCall = ModemNodeTest;

TEST_F(ModemCall, AnswerGreetEchoAndHangUpForEachKindOfEnterKey) {
    ASSERT_TRUE(StartNode("A"));
    int call = 0;
    for (auto enter : {TestCaller::Enter::CrNul, TestCaller::Enter::CrLf, TestCaller::Enter::Cr}) {
        ++call;
        TestCaller c;
        c.SetEnter(enter);
        ASSERT_TRUE(c.Connect(port));
        ASSERT_TRUE(c.WaitFor("Welcome to node A of the modem test board.\r\n> ")) << c.Transcript();
        for (const char* opt : {"WILL 1", "WILL 3", "WILL 0", "DO 0"}) EXPECT_TRUE(c.Received(opt)) << opt;
        c.TypeLine("hello");
        ASSERT_TRUE(c.WaitFor("hello\r\nYou typed: hello\r\n> ")) << c.Transcript();
        c.TypeLine("second line");
        ASSERT_TRUE(c.WaitFor("You typed: second line\r\n> ")) << c.Transcript();
        c.TypeLine("bye");
        ASSERT_TRUE(c.WaitFor("Goodbye!")) << c.Transcript();
        EXPECT_TRUE(c.WaitClosed());
        ASSERT_TRUE(WaitForFileText(LogOf("A"), "STATE: waiting", 5000, call + 1));
    }
    std::string log = ReadFile(LogOf("A"));
    EXPECT_EQ(CountText(log, "MODEM: CONNECT 38400\n"), 3);
    EXPECT_EQ(CountText(log, "MODEM: NO CARRIER\n"), 3);
    EXPECT_EQ(CountText(log, "INPUT: second line\n"), 3);  // no NUL or LF left over from Enter
}

TEST_F(ModemCall, SecondNodeOnTheSamePortTakesTheNextCaller) {
    ASSERT_TRUE(StartNode("A"));
    ASSERT_TRUE(StartNode("B"));
    TestCaller first, second, third;
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(first.WaitFor("Welcome to node ")) << first.Transcript();
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(second.WaitFor("Welcome to node ")) << second.Transcript();
    char a = first.ScreenAfterCursor()[0], b = second.ScreenAfterCursor()[0];
    EXPECT_NE(a, b) << "both callers reached node " << a;
    // Both nodes busy: the board tells the caller so, and neither node rings.
    {
        TestCaller busy;
        ASSERT_TRUE(busy.Connect(port, 1000, false));
        EXPECT_TRUE(busy.WaitFor("All lines are busy", 8000)) << busy.Transcript();
        EXPECT_TRUE(busy.WaitClosed());
    }
    for (const char* n : {"A", "B"}) EXPECT_EQ(CountText(ReadFile(LogOf(n)), "MODEM: RING"), 1) << n;
    // The first caller leaves; the next one reaches that node.
    first.TypeLine("bye");
    ASSERT_TRUE(WaitForFileText(LogOf(std::string(1, a)), "STATE: waiting", 5000, 2));
    ASSERT_TRUE(third.Connect(port));
    ASSERT_TRUE(third.WaitFor(std::string("Welcome to node ") + a)) << third.Transcript();
}

TEST_F(ModemCall, RealTelnetProgramSeesTheGreetingAndPasses0xFF) {
    ASSERT_TRUE(StartNode("A"));
    RealTelnet t;
    ASSERT_TRUE(t.Start(port, {"-8"}));
    ASSERT_TRUE(t.WaitFor("Welcome to node A")) << t.Transcript();
    t.Type("hexin\r");
    ASSERT_TRUE(t.WaitFor("hexin")) << t.Transcript();
    t.Type("a\xFF" "b\r");
    EXPECT_TRUE(t.WaitFor("HEX 61 FF 62")) << t.Transcript();
    t.Type("hexout\r");
    EXPECT_TRUE(t.WaitFor("OUT:\xFF\xFE\xFF:END")) << t.Transcript();
    t.Type("bye\r");
    EXPECT_TRUE(t.WaitFor("Goodbye!")) << t.Transcript();
    EXPECT_TRUE(WaitForFileText(LogOf("A"), "MODEM: NO CARRIER"));
}

TEST_F(ModemCall, Doubled0xFFBothWays) {
    ASSERT_TRUE(StartNode("A"));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(c.WaitFor("> "));
    c.TypeLine("hexin");
    ASSERT_TRUE(c.WaitFor("> ")) << c.Transcript();
    c.Type("\xFF" "x\xFF\xFF");  // goes out as IAC IAC x IAC IAC IAC IAC
    c.TypeLine("");
    EXPECT_TRUE(c.WaitFor("HEX FF 78 FF FF\r\n")) << c.Transcript();
    c.TypeLine("hexout");
    EXPECT_TRUE(c.WaitFor("OUT:\xFF\xFE\xFF:END")) << c.Transcript();
}

TEST_F(ModemCall, AbruptDisconnectIsCarrierLossAndTheNodeWaitsAgain) {
    ASSERT_TRUE(StartNode("A"));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        ASSERT_TRUE(c.WaitFor("> "));
        c.Abort();
    }
    // The driver looks at the carrier every 200 ms.
    EXPECT_TRUE(WaitForFileText(LogOf("A"), "STATE: carrier lost", 1000));
    ASSERT_TRUE(WaitForFileText(LogOf("A"), "STATE: waiting", 5000, 2));
    TestCaller next;
    ASSERT_TRUE(next.Connect(port));
    EXPECT_TRUE(next.WaitFor("Welcome to node A")) << next.Transcript();
}

TEST_F(ModemCall, FloodOfMalformedOptionBytesIsSurvived) {
    ASSERT_TRUE(StartNode("A"));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(c.WaitFor("> "));
    std::mt19937 rng(7);
    std::string flood;
    while (flood.size() < 64 * 1024) {
        switch (rng() % 6) {
        case 0: flood += "\xFF\xFA"; break;                       // sub-negotiation, maybe never ended
        case 1: flood += '\xFF'; flood += static_cast<char>(251 + rng() % 4); break;  // verb without option...
        case 2: flood += '\xFF'; flood += static_cast<char>(rng() % 256); break;
        case 3: flood += "\xFF\xF0"; break;
        default: flood += static_cast<char>('a' + rng() % 26); break;
        }
    }
    ASSERT_TRUE(c.SendRaw(flood));
    c.Pump(500);
    c.SendRaw("\xFF\xF0\r");
    std::string filler(1100, 'z');  // past any sub-negotiation left open
    c.TypeLine(filler);
    c.TypeLine("after the flood");
    EXPECT_TRUE(c.WaitFor("You typed: after the flood\r\n", 10000)) << c.Transcript();
    EXPECT_TRUE(nodes[0].second->Alive());
}

TEST_F(ModemCall, SubNegotiationOf3000BytesLeavesTheNextLineClean) {
    ASSERT_TRUE(StartNode("A"));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(c.WaitFor("> "));
    // A terminal type of 3000 letters, in two pieces, then a line typed.
    ASSERT_TRUE(c.SendRaw("\xFF\xFA\x18\x00" + std::string(1500, 'A')));
    c.Pump(100);
    ASSERT_TRUE(c.SendRaw(std::string(1500, 'a') + "\xFF\xF0"));
    c.TypeLine("Clean Name");
    EXPECT_TRUE(c.WaitFor("You typed: Clean Name\r\n")) << c.Transcript();
    EXPECT_EQ(c.Screen().find("aaaa"), std::string::npos) << c.Transcript();
}

TEST_F(ModemCall, LoneLineFeedIsEnter) {
    ASSERT_TRUE(StartNode("A"));
    TestCaller c;
    c.SetEnter(TestCaller::Enter::Lf);
    ASSERT_TRUE(c.Connect(port, 5000, false));  // a plain TCP client: no options
    ASSERT_TRUE(c.WaitFor("> "));
    c.TypeLine("first");
    c.TypeLine("second");
    EXPECT_TRUE(c.WaitFor("You typed: first\r\n> ")) << c.Transcript();
    EXPECT_TRUE(c.WaitFor("You typed: second\r\n> ")) << c.Transcript();
    c.SendRaw("third\r\n");  // CR LF stays one Enter
    EXPECT_TRUE(c.WaitFor("You typed: third\r\n> ")) << c.Transcript();
    c.Pump(200);
    EXPECT_EQ(CountText(ReadFile(LogOf("A")), "INPUT: \n"), 0);
    EXPECT_EQ(c.ScreenAfterCursor(), "");  // no empty line after CR LF
}

// Two free nodes share the port: two callers at once are both answered, by different
// nodes, every time; a third caller while both are busy is told so.
TEST_F(ModemCall, TwoCallersAtOnceAreServedByTheTwoNodesAndAThirdIsToldBusy) {
    ASSERT_TRUE(StartNode("A"));
    ASSERT_TRUE(StartNode("B"));
    for (int round = 1; round <= 20; ++round) {
        TestCaller first, second;
        std::thread t([&] { first.Connect(port, 2000, false); });
        ASSERT_TRUE(second.Connect(port, 2000, false));
        t.join();
        ASSERT_TRUE(first.WaitFor("Welcome to node ")) << "round " << round << first.Transcript();
        ASSERT_TRUE(second.WaitFor("Welcome to node ")) << "round " << round << second.Transcript();
        const char a = first.ScreenAfterCursor()[0], b = second.ScreenAfterCursor()[0];
        EXPECT_NE(a, b) << "round " << round;
        EXPECT_EQ(first.Screen().find("busy"), std::string::npos) << "round " << round;
        EXPECT_EQ(second.Screen().find("busy"), std::string::npos) << "round " << round;
        if (round == 20) {
            TestCaller third;
            ASSERT_TRUE(third.Connect(port, 1000, false));
            EXPECT_TRUE(third.WaitFor("All lines are busy", 8000)) << third.Transcript();
            EXPECT_TRUE(third.WaitClosed());
        }
        first.TypeLine("bye");
        second.TypeLine("bye");
        ASSERT_TRUE(WaitForFileText(LogOf("A"), "STATE: waiting", 5000, round + 1)) << "round " << round;
        ASSERT_TRUE(WaitForFileText(LogOf("B"), "STATE: waiting", 5000, round + 1)) << "round " << round;
    }
}

// The port's keeper outlives the node that started it and ends with the last node.
TEST_F(ModemCall, SharedPortOutlivesTheFirstNodeAndIsGoneWithTheLast) {
    ASSERT_TRUE(StartNode("A"));
    ASSERT_TRUE(StartNode("B"));
    const auto sockets = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(nodeDir))
            n += e.path().extension() == ".SOCK";
        return n;
    };
    EXPECT_EQ(sockets(), 1);
    nodes[0].second->Stop();  // the node that started the keeper
    for (int i = 0; i < 3; ++i) {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port, 2000));
        ASSERT_TRUE(c.WaitFor("Welcome to node B")) << c.Transcript();
        c.TypeLine("bye");
        ASSERT_TRUE(WaitForFileText(LogOf("B"), "STATE: waiting", 5000, i + 2));
    }
    nodes[1].second->Stop();
    bool gone = false;
    for (int waited = 0; waited < 3000 && !gone; waited += 50) {
        gone = sockets() == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << "the keeper of the port did not end";
    TestCaller late;
    EXPECT_FALSE(late.Connect(port, 0));  // nobody listens any more
}

// The keeper of the port in dir: the process that holds dir open as its descriptor 5.
int KeeperOf(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::error_code ec;
        const auto held = std::filesystem::read_symlink(e.path() / "fd/5", ec);
        if (!ec && held == dir) return std::atoi(e.path().filename().c_str());
    }
    return 0;
}

// The keeper killed, and the node that started it stopped, while two other nodes of
// the port run: one of them starts a new keeper on the socket they hold, and a node
// started afterwards takes callers.
TEST_F(ModemCall, AKilledKeeperIsReplacedAndANodeStartedAfterwardsTakesCallers) {
    ASSERT_TRUE(StartNode("A"));
    ASSERT_TRUE(StartNode("B"));
    ASSERT_TRUE(StartNode("C"));
    const int keeper = KeeperOf(nodeDir);
    ASSERT_NE(keeper, 0);
    ASSERT_EQ(::kill(keeper, SIGKILL), 0);
    nodes[0].second->Stop();
    ASSERT_TRUE(StartNode("D"));
    nodes[1].second->Stop();
    nodes[2].second->Stop();
    TestCaller c;
    ASSERT_TRUE(c.Connect(port, 2000));
    ASSERT_TRUE(c.WaitFor("Welcome to node D", 3000)) << c.Transcript();
    const int replaced = KeeperOf(nodeDir);
    EXPECT_NE(replaced, 0);
    EXPECT_NE(replaced, keeper);
}

}  // namespace
}  // namespace e2e
