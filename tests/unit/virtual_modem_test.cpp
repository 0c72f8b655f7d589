// The virtual modem as the node sees it (AT dialogue, RING, CONNECT, carrier, hang-up,
// dial-out) against callers on the loopback address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/virtual_modem.h"
#include "support/temp_dir.h"
#include "support/test_caller.h"

namespace {

using e2e::TestCaller;

long long Ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads what the modem gives the node.
struct NodeSide {
    std::unique_ptr<plat::Line> line;
    std::string got;
    std::size_t cursor = 0;

    NodeSide(const std::string& device, std::uint32_t ringMs = 200, const std::string& shareDir = "") {
        plat::VirtualModemOptions o;
        o.ShareDir = shareDir;
        o.RingIntervalMs = ringMs;
        o.DialTimeoutMs = 3000;
        line = plat::MakeVirtualModemLine(device, 38400, o);
    }
    void Send(std::string_view s) { line->Write({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}); }
    void Drain(std::uint32_t ms) {
        long long until = Ms() + ms;
        for (;;) {
            std::uint8_t buf[4096];
            long n = line->Read(buf);
            if (n > 0) got.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
            long long left = until - Ms();
            if (left <= 0) return;
            if (n <= 0) line->WaitInput(static_cast<std::uint32_t>(left));
        }
    }
    bool Until(std::string_view want, std::uint32_t ms = 3000) {
        long long until = Ms() + ms;
        for (;;) {
            auto at = got.find(want, cursor);
            if (at != std::string::npos) {
                cursor = at + want.size();
                return true;
            }
            long long left = until - Ms();
            if (left <= 0) return false;
            std::uint8_t buf[4096];
            long n = line->Read(buf);
            if (n > 0) got.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
            else line->WaitInput(static_cast<std::uint32_t>(std::min<long long>(left, 50)));
        }
    }
    std::string Rest() const { return got.substr(cursor); }
};

class VirtualModem : public ::testing::Test {
protected:
    std::uint16_t port = e2e::FreePort();
    std::string Device(const char* kind = "telnet") { return std::string(kind) + ":127.0.0.1:" + std::to_string(port); }

    // Brings a caller to CONNECT; the node answers at the first RING.
    void Answered(NodeSide& node, TestCaller& caller) {
        ASSERT_TRUE(node.line->Open()) << node.line->LastError();
        ASSERT_TRUE(caller.Connect(port));
        ASSERT_TRUE(node.Until("\r\nRING\r\n")) << node.got;
        node.Send("ATA\r\n");
        ASSERT_TRUE(node.Until("\r\nCONNECT 38400\r\n")) << node.got;
        ASSERT_TRUE(node.line->Carrier());
        caller.Pump(50);
    }
};

TEST_F(VirtualModem, DeviceNames) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"telnet:2323", true},       {"tcp:2323", true},          {"telnet:127.0.0.1:2323", true},
        {"TELNET:2323", true},       {"tcp:[::1]:2323", true},    {"telnet:", false},
        {"telnet:0", false},         {"telnet:65536", false},     {"telnet:23a", false},
        {"/dev/ttyS0", false},       {"telnet:host:", false},     {"ssh:22", true},
        {"SSH:127.0.0.1:2222", true}, {"ssh:", false},            {"sftp:22", false},
        {"web:8080", true},          {"WEB:127.1:8080", true},    {"web:", false},
        {"webs:8080", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::MakeVirtualModemLine(c.name, 38400) != nullptr, c.ok) << c.name;
}

TEST_F(VirtualModem, AnswersAtLinesWithOkAndEchoesUntilE0) {
    NodeSide node(Device());
    ASSERT_TRUE(node.line->Open()) << node.line->LastError();
    for (const char* cmd : {"ATZ", "at&f", "AT&C1&D2 X4 V1", "ATS0=0", "ATM0L0", "AT", "aTh0", "AT S7=45 S0=0", "> ATZ"}) {
        node.Send(std::string(cmd) + "\r\n");
        ASSERT_TRUE(node.Until(std::string(cmd) + "\r\r\nOK\r\n")) << cmd << ": " << node.got;
    }
    node.Send("hello\r\n");  // not a command: echoed, never answered
    node.Send("ATE0\r\n");
    ASSERT_TRUE(node.Until("hello\r\nATE0\r\r\nOK\r\n")) << node.got;
    node.Send("ATZ\r\n");
    ASSERT_TRUE(node.Until("\r\nOK\r\n"));
    EXPECT_EQ(node.got.find("ATZ", node.cursor - 10), std::string::npos) << "echo was off";
    node.Send("ATE0\r\n");
    node.Drain(100);
    node.Send("garbage\r\n");
    node.Drain(200);
    EXPECT_EQ(node.Rest(), "\nATE0\r\r\nOK\r\n");  // ATZ switched the echo back on; garbage gets no answer
}

TEST_F(VirtualModem, RingsUntilAnsweredThenConnectsAndHangsUpOnDtrDrop) {
    NodeSide node(Device(), 150);
    ASSERT_TRUE(node.line->Open());
    node.Send("ATE0\r\n");
    ASSERT_TRUE(node.Until("OK\r\n"));
    EXPECT_FALSE(node.line->Carrier());
    TestCaller caller;
    ASSERT_TRUE(caller.Connect(port));
    long long start = Ms();
    ASSERT_TRUE(node.Until("\r\nRING\r\n"));
    ASSERT_TRUE(node.Until("\r\nRING\r\n"));
    ASSERT_TRUE(node.Until("\r\nRING\r\n"));
    EXPECT_GE(Ms() - start, 250);  // every 150 ms, the first at once
    EXPECT_FALSE(node.line->Carrier());
    node.Send("ATA\r\n");
    ASSERT_TRUE(node.Until("\r\nCONNECT 38400\r\n"));
    EXPECT_TRUE(node.line->Carrier());
    node.Send("Hello caller\r\n");
    ASSERT_TRUE(caller.WaitFor("Hello caller\r\n")) << caller.Transcript();
    caller.TypeLine("hi node");
    ASSERT_TRUE(node.Until("hi node\r"));
    // DTR down: the call ends, the node hears NO CARRIER, the caller is disconnected.
    node.line->SetDtr(false);
    EXPECT_FALSE(node.line->Carrier());
    ASSERT_TRUE(node.Until("\r\nNO CARRIER\r\n"));
    EXPECT_TRUE(caller.WaitClosed());
    // DTR up again and the modem set up: the next caller rings.
    node.line->SetDtr(true);
    node.Send("ATZ\r\n");
    ASSERT_TRUE(node.Until("OK\r\n"));
    TestCaller next;
    ASSERT_TRUE(next.Connect(port, 2000));
    ASSERT_TRUE(node.Until("\r\nRING\r\n"));
}

TEST_F(VirtualModem, AutoAnswerAfterS0Rings) {
    NodeSide node(Device(), 100);
    ASSERT_TRUE(node.line->Open());
    node.Send("ATE0S0=2\r\n");
    ASSERT_TRUE(node.Until("OK\r\n"));
    TestCaller caller;
    ASSERT_TRUE(caller.Connect(port));
    ASSERT_TRUE(node.Until("RING\r\n\r\nRING\r\n\r\nCONNECT 38400\r\n")) << node.got;
    EXPECT_TRUE(node.line->Carrier());
}

TEST_F(VirtualModem, OffHookIsBusyAndQueuedCallersAreTurnedAway) {
    NodeSide node(Device());
    ASSERT_TRUE(node.line->Open());
    node.Send("ATE0H1\r\n");  // busy: nobody is taken
    ASSERT_TRUE(node.Until("OK\r\n"));
    TestCaller refused;
    EXPECT_FALSE(refused.Connect(port, 0));
    node.Send("ATH0\r\n");
    ASSERT_TRUE(node.Until("OK\r\n"));
    // Two callers queue before the node looks: one rings, the other gets the busy text.
    TestCaller first, second;
    ASSERT_TRUE(first.Connect(port, 1000, false));
    ASSERT_TRUE(second.Connect(port, 1000, false));
    ASSERT_TRUE(node.Until("RING"));
    EXPECT_TRUE(second.WaitFor("All lines are busy")) << second.Transcript();
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_FALSE(first.WaitClosed(200));
    // While one caller rings the node is busy: nobody else gets through.
    TestCaller third;
    EXPECT_FALSE(third.Connect(port, 0));
}

// One node on a shared port, busy with a caller: fifty more callers at once are all
// told that the lines are busy once the wait has passed, none left waiting in silence.
TEST_F(VirtualModem, EveryCallerQueuedOnABusySharedPortIsToldBusyAtOnce) {
    testsupport::TempDir share;
    {
        NodeSide node(Device(), 200, share.Path().string());
        TestCaller first;
        Answered(node, first);
        std::vector<std::unique_ptr<TestCaller>> queued(50);
        const long long start = Ms();
        for (auto& c : queued) {
            c = std::make_unique<TestCaller>();
            ASSERT_TRUE(c->Connect(port, 2000, false));
        }
        for (auto& c : queued) {
            const long long left = std::max(0LL, start + 8000 - Ms());
            EXPECT_TRUE(c->WaitFor("All lines are busy", static_cast<std::uint32_t>(left))) << c->Transcript();
            EXPECT_TRUE(c->WaitClosed(1000));
        }
        EXPECT_TRUE(node.line->Carrier());  // the node's own caller stays
    }
    plat::LeaveVirtualModemPort(Device(), share.Path().string());
}

TEST_F(VirtualModem, CallerWhoGivesUpWhileRingingFreesTheLine) {
    NodeSide node(Device());
    ASSERT_TRUE(node.line->Open());
    {
        TestCaller gone;
        ASSERT_TRUE(gone.Connect(port));
        ASSERT_TRUE(node.Until("RING"));
    }
    node.Drain(300);
    TestCaller next;
    ASSERT_TRUE(next.Connect(port, 2000));
    ASSERT_TRUE(node.Until("RING"));
    node.Send("ATA\r\n");
    ASSERT_TRUE(node.Until("CONNECT 38400"));
    EXPECT_TRUE(node.line->Carrier());
}

TEST_F(VirtualModem, AbruptOrOrderlyDisconnectIsCarrierLossAtTheNextLook) {
    for (bool abrupt : {true, false}) {
        NodeSide node(Device());
        TestCaller caller;
        Answered(node, caller);
        if (abrupt) caller.Abort();
        else caller.Hangup();
        ::usleep(20 * 1000);  // the loopback delivers the FIN or RST
        EXPECT_FALSE(node.line->Carrier()) << "abrupt=" << abrupt;
        EXPECT_TRUE(node.Until("\r\nNO CARRIER\r\n"));
        node.line->SetDtr(false);  // the node's reset, else the next line waits for it
        node.line->Close();
    }
}

// A caller who leaves input unread behind: the node reads only NO CARRIER, what it
// still writes is no command (no echo, no answer, no ATA), and the modem takes the
// next caller only after the node's reset (DTR dropped and raised).
TEST_F(VirtualModem, NothingOfAnEndedCallOutlivesItAndTheNextWaitsForTheReset) {
    testsupport::TempDir board;
    NodeSide node(Device(), 200, board.Path().string());
    TestCaller caller;
    Answered(node, caller);
    ASSERT_TRUE(caller.SendRaw(std::string(100 * 1024, 'p')));
    caller.Hangup();
    ::usleep(50 * 1000);
    EXPECT_FALSE(node.line->Carrier());
    node.Drain(200);
    EXPECT_EQ(node.Rest(), "\r\nNO CARRIER\r\n");
    node.cursor = node.got.size();
    TestCaller next;
    ASSERT_TRUE(next.Connect(port, 1000, false));
    node.Send("What is your name?\r\nATZ\r\n");
    node.Drain(600);
    EXPECT_EQ(node.Rest(), "") << "no RING, no echo, no OK";
    next.Pump(100);
    EXPECT_EQ(next.Screen().find("CONNECT"), std::string::npos);
    node.line->SetDtr(false);
    node.line->SetDtr(true);
    node.Send("ATZ\r\n");
    ASSERT_TRUE(node.Until("OK\r\n")) << node.got;
    ASSERT_TRUE(node.Until("RING")) << node.got;
    node.Send("ATA\r\n");
    ASSERT_TRUE(node.Until("CONNECT 38400")) << node.got;
    node.Send("Hello next\r\n");
    EXPECT_TRUE(next.WaitFor("Hello next")) << next.Transcript();
}

TEST_F(VirtualModem, TelnetNegotiationAndByteCoding) {
    NodeSide node(Device());
    TestCaller caller;
    caller.SetEnter(TestCaller::Enter::CrNul);
    Answered(node, caller);
    for (const char* c : {"WILL 1", "WILL 3", "WILL 0", "DO 0", "DONT 24", "DONT 31"})
        EXPECT_TRUE(caller.Received(c)) << c << caller.Transcript();
    // Caller to node: IAC IAC is one 0xFF; CR NUL and CR LF are CR.
    caller.Type("a\xFF" "b");
    caller.TypeLine("");
    caller.SetEnter(TestCaller::Enter::CrLf);
    caller.TypeLine("c");
    caller.SendRaw("\xFF\xF1" "d\xFF\xFA\x18\x01\xFF\xF0" "e\r");  // NOP, a sub-negotiation
    ASSERT_TRUE(node.Until("e\r"));
    EXPECT_EQ(node.got.substr(node.got.find("CONNECT 38400\r\n") + 15), "a\xFF" "b\rc\rde\r");
    // Node to caller: 0xFF doubled on the wire, so the caller sees it once.
    node.Send("x\xFFy\xFF\xFEz\r\n");
    ASSERT_TRUE(caller.WaitFor("x\xFFy\xFF\xFEz\r\n")) << caller.Transcript();
    // A flood of option requests is answered without growing without end.
    std::string flood;
    for (int i = 0; i < 20000; ++i) flood += std::string{'\xFF', static_cast<char>(251 + i % 4), static_cast<char>(i % 256)};
    caller.SendRaw(flood);
    node.Drain(300);
    caller.Pump(300);
    caller.TypeLine("still here");
    EXPECT_TRUE(node.Until("still here\r")) << node.Rest().size();
    EXPECT_TRUE(node.line->Carrier());
}

TEST_F(VirtualModem, TcpLineIsAPlainByteStream) {
    NodeSide node(Device("tcp"));
    TestCaller caller;
    ASSERT_TRUE(node.line->Open());
    ASSERT_TRUE(caller.Connect(port, 2000, false));
    ASSERT_TRUE(node.Until("RING"));
    EXPECT_EQ(node.line->RoundTripUs(), 0u);  // no call up yet
    node.Send("ATA\r\n");
    ASSERT_TRUE(node.Until("CONNECT 38400\r\n"));
    // A call over TCP knows how far its caller is: on this machine well under a second.
    EXPECT_GT(node.line->RoundTripUs(), 0u);
    EXPECT_LT(node.line->RoundTripUs(), 1'000'000u);
    caller.SendRaw(std::string("\xFF\xFB\x01\r\n\r\0", 7));
    node.Drain(200);
    EXPECT_EQ(node.Rest(), std::string("\xFF\xFB\x01\r\n\r\0", 7));
    node.Send("\xFF\xFF");
    caller.Pump(200);
    EXPECT_TRUE(caller.Commands().empty());
    EXPECT_EQ(caller.Screen(), "\xFF");  // the test caller undoes one doubling: two bytes arrived
}

TEST_F(VirtualModem, PollFdWakesForResultsAndRings) {
    NodeSide node(Device(), 300);
    ASSERT_TRUE(node.line->Open());
    int fd = node.line->PollFd();
    ASSERT_GE(fd, 0);
    node.Send("ATZ\r\n");
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 1000), 1);
    node.Drain(50);
    p.revents = 0;
    EXPECT_EQ(::poll(&p, 1, 100), 0) << "nothing waits";
    TestCaller caller;
    ASSERT_TRUE(caller.Connect(port, 2000, false));
    p.revents = 0;
    EXPECT_EQ(::poll(&p, 1, 1000), 1);
    ASSERT_TRUE(node.Until("RING"));
    long long start = Ms();
    p.revents = 0;
    EXPECT_EQ(::poll(&p, 1, 2000), 1);  // the next RING, without anything on the socket
    EXPECT_GE(Ms() - start, 200);
    EXPECT_TRUE(node.Until("RING"));
}

TEST_F(VirtualModem, ClosingWithoutDtrDropKeepsTheCallForAProgram) {
    NodeSide node(Device());
    TestCaller caller;
    Answered(node, caller);
    node.line->Close();
    plat::LineHandover h = node.line->Handover();
    ASSERT_GE(h.Fd, 0);
    EXPECT_NE(h.Telnet, nullptr);
    ASSERT_EQ(::send(h.Fd, "direct\r\n", 8, 0), 8);
    ASSERT_TRUE(caller.WaitFor("direct")) << caller.Transcript();
    ASSERT_TRUE(node.line->Open());
    EXPECT_TRUE(node.line->Carrier());
    node.Send("back\r\n");
    EXPECT_TRUE(caller.WaitFor("back")) << caller.Transcript();
}

TEST_F(VirtualModem, ACallKeptUpOutlivesTheLineObject) {
    // The port layer drops its line at every close and makes a new one at every open.
    auto node = std::make_unique<NodeSide>(Device());
    TestCaller caller;
    Answered(*node, caller);
    node->line->Close();
    node.reset();
    NodeSide forProgram(Device());
    plat::LineHandover h = forProgram.line->Handover();
    ASSERT_GE(h.Fd, 0) << "the call was not kept";
    ASSERT_EQ(::send(h.Fd, "to the program\r\n", 16, 0), 16);
    ASSERT_TRUE(caller.WaitFor("to the program")) << caller.Transcript();
    forProgram.line.reset();
    NodeSide reopened(Device());
    ASSERT_TRUE(reopened.line->Open());
    EXPECT_TRUE(reopened.line->Carrier());
    caller.TypeLine("back");
    EXPECT_TRUE(reopened.Until("back\r"));
    // Dropping DTR before the close ends the call for good: the next line listens.
    reopened.line->SetDtr(false);
    reopened.line->Close();
    reopened.line.reset();
    EXPECT_TRUE(caller.WaitClosed());
    NodeSide fresh(Device());
    EXPECT_EQ(fresh.line->Handover().Fd, -1);
    ASSERT_TRUE(fresh.line->Open());
    EXPECT_FALSE(fresh.line->Carrier());
    TestCaller next;
    ASSERT_TRUE(next.Connect(port, 2000));
    EXPECT_TRUE(fresh.Until("RING"));
}

TEST_F(VirtualModem, DialsOutToAListener) {
    // A plain listener on the loopback address plays the host board.
    int host = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(host, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(host, 1), 0);
    ::getsockname(host, reinterpret_cast<sockaddr*>(&a), &len);
    std::string hostPort = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));

    NodeSide node("tcp:127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(node.line->Open());
    node.Send("ATE0\r\n");
    ASSERT_TRUE(node.Until("OK\r\n"));
    node.Send("ATDT" + hostPort + "\r\n");
    ASSERT_TRUE(node.Until("\r\nCONNECT 38400\r\n")) << node.got;
    EXPECT_TRUE(node.line->Carrier());
    int peer = ::accept(host, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(::send(peer, "<ESC>", 5, 0), 5);
    EXPECT_TRUE(node.Until("<ESC>"));
    node.Send("Z&ZOK");
    char buf[8] = {};
    ASSERT_EQ(::recv(peer, buf, 5, MSG_WAITALL), 5);
    EXPECT_STREQ(buf, "Z&ZOK");
    ::close(peer);
    EXPECT_TRUE(node.Until("\r\nNO CARRIER\r\n"));
    ::close(host);
    node.line->SetDtr(false);  // after a call the modem takes commands once reset
    node.line->SetDtr(true);

    // Nobody listening: BUSY; not a host and port: NO CARRIER.
    node.Send("ATD" + hostPort + "\r\n");
    EXPECT_TRUE(node.Until("\r\nBUSY\r\n")) << node.got;
    node.Send("ATDP 5551234\r\n");
    EXPECT_TRUE(node.Until("\r\nNO CARRIER\r\n")) << node.got;
    EXPECT_FALSE(node.line->Carrier());
}

TEST_F(VirtualModem, TelnetBoardDialsTelnetBoard) {
    NodeSide hostNode(Device());
    ASSERT_TRUE(hostNode.line->Open());
    NodeSide caller("telnet:127.0.0.1:" + std::to_string(e2e::FreePort()));
    ASSERT_TRUE(caller.line->Open());
    caller.Send("ATDT127.0.0.1:" + std::to_string(port) + "\r\n");
    ASSERT_TRUE(hostNode.Until("RING"));
    hostNode.Send("ATA\r\n");
    ASSERT_TRUE(hostNode.Until("CONNECT 38400\r\n"));
    ASSERT_TRUE(caller.Until("CONNECT 38400\r\n"));
    // Both sides code 0xFF; the options settle between the two modems.
    caller.Send("a\xFF" "b\r");
    hostNode.Send("c\xFF" "d\r\n");
    EXPECT_TRUE(hostNode.Until("a\xFF" "b\r")) << hostNode.Rest();
    EXPECT_TRUE(caller.Until("c\xFF" "d\r")) << caller.Rest();  // CR LF reaches a node as CR
}

// A telnet node dials "tcp:host:port" as a raw byte stream: the listener sees no
// option traffic and 0xFF undoubled, as a host on a raw TCP line expects.
TEST_F(VirtualModem, TelnetNodeDialsARawHostWithTheTcpPrefix) {
    int host = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(host, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(host, 1), 0);
    ::getsockname(host, reinterpret_cast<sockaddr*>(&a), &len);
    NodeSide node("telnet:127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(node.line->Open());
    node.Send("ATDT tcp:127.1:" + std::to_string(ntohs(a.sin_port)) + "\r\n");
    ASSERT_TRUE(node.Until("\r\nCONNECT 38400\r\n")) << node.got;
    int peer = ::accept(host, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    node.Send("a\xFF" "b");
    char buf[3] = {};
    ASSERT_EQ(::recv(peer, buf, 3, MSG_WAITALL), 3);
    EXPECT_EQ(std::string(buf, 3), "a\xFF" "b");
    ::close(peer);
    ::close(host);
}

}  // namespace
