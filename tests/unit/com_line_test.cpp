/*
 * Drives the node's caller line through ComOpen, the print and read calls and ComClose, against
 * the fixture's captured line, real devices, a pseudo terminal and network names held in IODevice.
 * It also checks the console's key decoding, cursor, screen image and line editing. A non-zero
 * NodeCfg.ComPort with an IODevice makes the node remote, while ComPort 0 keeps it local with
 * nothing opened. The tests read back what the caller receives at the pseudo terminal's other end,
 * what the console showed and what cap logged.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "node/terminal/key_source.h"
#include "node/terminal/output.h"
#include "platform/clock.h"
#include "platform/pseudo_terminal.h"
#include "platform/virtual_modem.h"
#include "support/terminal_fixture.h"
#include "support/test_caller.h"

namespace {

using namespace node;

class ComLineTest : public testsupport::TerminalTest {
protected:
    // The node's line is the real device named in IODevice.
    void UseDevice(const std::string& path) {
        // Putting savedFactory back replaces the fixture's captured line, so ComOpen opens the
        // named path itself; any non-zero ComPort makes the node try a remote line.
        PortLineFactory = savedFactory;
        node::NodeCfg.ComPort = 5;
        node::NodeCfg.IODevice = path;
    }
};

// With ComPort 0, ComOpen succeeds without opening anything and throws away pending type-ahead;
// reads fail at once while the carrier still reads as present.
TEST_F(ComLineTest, LocalNodeOpensNothing) {
    node::NodeCfg.ComPort = 0;
    TypeAhead = "abc";
    EXPECT_TRUE(ComOpen());
    EXPECT_FALSE(ComFlagSet(RemoteOn));
    EXPECT_TRUE(TypeAhead.empty());
    EXPECT_EQ(cap.line->opens, 0);
    EXPECT_TRUE(ComCarrier());
    std::uint8_t b;
    EXPECT_FALSE(ComReadByte(b));
    EXPECT_FALSE(ComWaitByte(1000, b));  // at once, without a line
}

TEST_F(ComLineTest, MissingDeviceIsTriedFiveTimesAndTheNodeStaysLocal) {
    UseDevice("/dev/no-such-tty");
    // Each of the five attempts shows the error on the console and logs it with the error number,
    // and the node is left local with no port open.
    EXPECT_FALSE(ComOpen());
    EXPECT_FALSE(ComFlagSet(RemoteOn));
    EXPECT_FALSE(PortIsOpen);
    std::string shown = cap.Console();
    std::string once = "\r\nError: Unable to open COM port\r\n";
    EXPECT_EQ(shown, once + once + once + once + once);
    EXPECT_EQ(cap.log, std::vector<std::string>(5, "Error: Unable to open COM port: 2"));
    EXPECT_TRUE(ComCarrier());
}

TEST_F(ComLineTest, DeviceThatRefusesTheSettingsStillOpens) {
    // /dev/null opens but refuses terminal settings: the open still counts, and both the device's
    // config block and the settings error are logged.
    UseDevice("/dev/null");
    EXPECT_TRUE(ComOpen());
    EXPECT_TRUE(ComFlagSet(RemoteOn));
    bool configBlock = false;
    for (const auto& l : cap.log) configBlock |= l.find("device config block") != std::string::npos;
    EXPECT_TRUE(configBlock);
    EXPECT_NE(std::find(cap.log.begin(), cap.log.end(), "Error: Unable to set line characteristics: 25"), cap.log.end());
}

TEST_F(ComLineTest, PseudoTerminalCarriesTheCall) {
    plat::PseudoTerminal caller;
    ASSERT_TRUE(caller.Open());
    UseDevice(caller.SlavePath());
    ASSERT_TRUE(ComOpen());
    EXPECT_TRUE(cap.log.empty());
    EXPECT_TRUE(ComCarrier());

    ComPut("AT\r");
    ComPutln("hello");
    EXPECT_EQ(caller.ReadFor(300, 10), "AT\rhello\r\n");

    ComPrint("+++ATH0\r");  // the caller never sees three plus signs in a row
    // ComPrint sends a space and a backspace after the second plus, and turns the closing CR into
    // CR LF.
    EXPECT_EQ(caller.ReadFor(300, 13), "++ \b+ATH0\r\n");

    std::uint8_t b = 0;
    EXPECT_FALSE(ComReadByte(b));  // nothing there: returns at once
    ASSERT_TRUE(caller.Write("x"));
    ASSERT_TRUE(ComWaitByte(1000, b));
    EXPECT_EQ(b, 'x');

    // The bounds allow for timer granularity below and a slow machine above; the wait itself must
    // last about the 150 ms asked for.
    std::uint32_t start = plat::NowMs();
    EXPECT_FALSE(ComWaitByte(150, b));
    std::uint32_t spent = plat::ElapsedMs(start);
    EXPECT_GE(spent, 145u);
    EXPECT_LT(spent, 600u);

    ASSERT_TRUE(caller.Write("rest of it"));
    // The pause lets all ten bytes reach the node before ComReadAll takes what has arrived.
    plat::SleepMs(50);
    EXPECT_EQ(ComReadAll(), "rest of it");

    caller.Close();
    // Closing the caller's end drops the carrier; after ComClose the node is local again, so the
    // carrier reads as present once more.
    EXPECT_FALSE(ComCarrier());
    ComClose(true);
    EXPECT_FALSE(ComFlagSet(RemoteOn));
    EXPECT_TRUE(ComCarrier());
}

// A whole piece of output (a message) goes out at its end or when the node waits,
// never earlier and in the same order; a key typed after the line was found empty
// is still read.
TEST_F(ComLineTest, GatheredOutputGoesOutAtThePiecesEndOrAtAWait) {
    plat::PseudoTerminal caller;
    ASSERT_TRUE(caller.Open());
    UseDevice(caller.SlavePath());
    ASSERT_TRUE(ComOpen());
    {
        // Output printed while an OutputGathering lives is held back and goes out, in print order,
        // when it is destroyed.
        const OutputGathering gathering;
        ComPrintln("one");
        ComPrintln("two");
        EXPECT_EQ(caller.ReadFor(50, 10), "");
    }
    EXPECT_EQ(caller.ReadFor(300, 10), "one\r\ntwo\r\n");
    {
        const OutputGathering gathering;
        ComPrint("wait");
        // WaitForKeys sends the gathered text before waiting, although the gathering is still
        // alive.
        WaitForKeys(10);
        EXPECT_EQ(caller.ReadFor(300, 4), "wait");
    }
    std::uint8_t key = 0;
    bool extended = false;
    // The key written after this empty result must still be returned by the next call rather than
    // lost.
    EXPECT_FALSE(ComGetKey(key, extended));  // the line found empty
    ASSERT_TRUE(caller.Write("y"));
    plat::SleepMs(50);
    ASSERT_TRUE(ComGetKey(key, extended));
    EXPECT_EQ(key, 'y');
    ComClose(true);
}

TEST_F(ComLineTest, CloseKeepsDtrUpUnlessAskedToDropIt) {
    Connect();
    EXPECT_TRUE(cap.line->dtr);
    // ComClose(false) closes the line but leaves DTR raised; only ComClose(true) drops it.
    ComClose(false);
    EXPECT_FALSE(cap.line->open);
    EXPECT_TRUE(cap.line->dtr);
    EXPECT_FALSE(ComFlagSet(RemoteOn));

    Connect();
    ComClose(true);
    EXPECT_FALSE(cap.line->open);
    EXPECT_FALSE(cap.line->dtr);
}

TEST_F(ComLineTest, SwapDtrHangsUpForASecond) {
    Connect();
    // Under the fake clock the one-second hang-up shows as exactly 1000 ms passing, and DTR is
    // raised again after it; nullopt goes back to the real clock.
    plat::SetFakeMs(1000);
    ComSwapDTR();
    EXPECT_EQ(plat::NowMs(), 2000u);
    plat::SetFakeMs(std::nullopt);
    EXPECT_TRUE(cap.line->dtr);
}

TEST_F(ComLineTest, PipeNameOpensNoDevice) {
    node::NodeCfg.IODevice = "PIPE";
    EXPECT_FALSE(ComOpen());
    EXPECT_EQ(cap.line->opens, 0);
    EXPECT_TRUE(cap.log.empty());
}

TEST_F(ComLineTest, ConsoleCursorKeyComesAsZeroThenScanCode) {
    // A cursor key typed as ESC [ A arrives as two keys, 0 and then 72, and ConKeyPressed stays
    // true between them.
    plat::ConsoleFeedInput("\x1B[Aa");
    EXPECT_TRUE(ConKeyPressed());
    EXPECT_EQ(ConReadKey(), 0);
    EXPECT_TRUE(ConKeyPressed());
    EXPECT_EQ(ConReadKey(), 72);
    EXPECT_EQ(ConReadKey(), 'a');
    EXPECT_FALSE(ConKeyPressed());
}

TEST_F(ComLineTest, ConsoleCursorAndClear) {
    // The colour sequence moves no cursor, so after three letters the column is 4; columns and
    // rows count from 1 here.
    ConWrite("\x1B[1;31mred");
    EXPECT_EQ(ConWhereX(), 4);
    EXPECT_EQ(ConWhereY(), 1);
    ConGotoXY(10, 5);
    EXPECT_EQ(ConWhereX(), 10);
    EXPECT_EQ(ConWhereY(), 5);
    // ConClrScr homes the cursor and fills the screen with ConAttr, which is put back to 7
    // afterwards because it is shared global state.
    ConAttr = 0x1F;
    ConClrScr();
    EXPECT_EQ(ConWhereX(), 1);
    EXPECT_EQ(plat::ConsoleScreen().At(40, 20).Attr, 0x1F);
    ConAttr = 7;
}

}  // namespace

namespace {

TEST(TerminalProgram, CallerSeesThePrescribedBytes) {
    plat::PseudoTerminal caller;
    ASSERT_TRUE(caller.Open());
    // The driver program writes to the pseudo terminal's slave side; its exit status must be 0 and
    // the caller must see exactly these bytes.
    std::string cmd = std::string(BINARY_DIR) + "/terminal_output_driver " + caller.SlavePath();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(caller.ReadFor(500, 200),
              "abc|ab\r\nc|++ \b+|word     . .|\x1B[0;1;34m|\x1B[0;1;34m|end\r\n");
}

TEST(TerminalProgram, IdleWaitCostsNoProcessorTime) {
    plat::PseudoTerminal caller;
    ASSERT_TRUE(caller.Open());
    node::NodeCfg.ComPort = 5;
    node::NodeCfg.IODevice = caller.SlavePath();
    node::NodeCfg.InitBaud = 38400;
    node::MainCfg.ResponseTime = 10;
    ASSERT_TRUE(node::ComOpen());
    // std::clock counts this process's processor time, so a wait that sleeps uses almost none of
    // it over the 400 ms.
    std::clock_t cpu = std::clock();
    std::uint8_t b = 0;
    EXPECT_FALSE(node::ComWaitByte(400, b));
    double used = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    node::ComClose(true);
    // ComPort is set back to 0 by hand, as this test uses no fixture.
    node::NodeCfg.ComPort = 0;
    EXPECT_LT(used, 0.1);  // a spinning wait would use all 0.4 s
}

}  // namespace

namespace {

class ConsoleLineTest : public testsupport::TerminalTest {};

TEST_F(ConsoleLineTest, TypedLineIsEditedAndEchoed) {
    // DEL rubs out the X and echoes backspace, space, backspace; the cursor-up sequence is neither
    // taken nor echoed; CR ends the line and echoes CR LF.
    plat::ConsoleFeedInput("YEX\x7FS\x1B[A\r");
    EXPECT_EQ(node::ConReadln(), "YES");
    EXPECT_EQ(cap.Console(), "YEX\b \bS\r\n");
}

TEST_F(ConsoleLineTest, LineHoldsAtMost126Characters) {
    plat::ConsoleFeedInput(std::string(200, 'a') + "\r");
    EXPECT_EQ(node::ConReadln(), std::string(126, 'a'));
}

}  // namespace

namespace {

// Whether a connection to addr:port is taken (a listener there) or refused.
bool Answers(const char* addr, std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, addr, &a.sin_addr);
    // A blocking connect returns 0 only when something is listening at addr:port.
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

class NetworkLineName : public testsupport::TerminalTest {};

// What IODevice (16 characters) can name for a network line, and that every name that
// cannot be used says why in the log instead of listening somewhere else.
TEST_F(NetworkLineName, HostsThatFitResolveAndOthersAreLoggedNotBoundWrongly) {
    const std::uint16_t port = e2e::FreePort();
    const std::string p = std::to_string(port);
    struct Case {
        std::string name;
        bool overrun;            // the length byte says more than the field holds
        bool opens;
        bool onLoopback, onOtherAddress;  // callers to 127.0.0.1 and to 127.0.0.2 (any other address) are taken
        std::string logged;       // a log line that must appear
    } cases[] = {
        {"TELNET:" + p, false, true, true, true, ""},
        {"tcp:127.1:" + p, false, true, true, false, ""},  // a short IPv4 form: that address only
        {"tcp:x..y:" + p, false, false, false, false, "Error: cannot listen on x..y:" + p + ": "},  // no such host
        {"telnet:127.0.0.1:" + p, false, false, false, false, "\"telnet:127.0.0.1\" is no network line"},
        {"tcp:127.1:" + p, true, false, false, false, "its field holds 16: \"tcp:127.1:" + p + "\" is cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared so a message from an earlier case cannot satisfy this one, and the
        // real line factory is put back each time.
        cap.log.clear();
        PortLineFactory = savedFactory;
        node::NodeCfg.ComPort = 5;
        node::NodeCfg.IODevice = c.name;
        // A length of 21 claims more than the 16-character field holds, which must be logged as
        // cut.
        if (c.overrun) node::NodeCfg.IODevice.len = 21;
        EXPECT_EQ(node::ComOpen(), c.opens);
        EXPECT_EQ(Answers("127.0.0.1", port), c.onLoopback);
        EXPECT_EQ(Answers("127.0.0.2", port), c.onOtherAddress);
        if (!c.logged.empty()) {
            bool found = false;
            for (const auto& l : cap.log) found |= l.find(c.logged) != std::string::npos;
            EXPECT_TRUE(found) << (cap.log.empty() ? "no log" : cap.log.back());
        }
        node::ComClose(true);
    }

    // A name the resolver knows, longer than the field (the line layer takes any length).
    auto line = plat::MakeVirtualModemLine("telnet:localhost:" + p, 38400);
    ASSERT_TRUE(line && line->Open()) << (line ? line->LastError() : "no line");
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    ASSERT_EQ(::getaddrinfo("localhost", p.c_str(), &hints, &res), 0);
    bool taken = false;
    for (addrinfo* ai = res; ai && !taken; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, 0);
        taken = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(res);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(Answers("127.0.0.2", port));
    line->SetDtr(false);
}

}  // namespace
