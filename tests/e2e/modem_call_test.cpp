// Callers on the virtual modem: the answer, the greeting, echo, hang-up, several nodes
// on one port, a real telnet program, lost connections and hostile option traffic.
#include <random>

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
    // Both nodes busy: the board refuses the call, and neither node rings.
    EXPECT_FALSE(third.Connect(port, 0));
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

}  // namespace
}  // namespace e2e
