/*
 * Runs a serial line over a pseudo-terminal and checks that bytes pass both ways unchanged. It
 * also covers how a read, a wait and the carrier behave when the far side is silent or closed,
 * what descriptor a line hands over, and which port numbers and device names MakeLine accepts. The
 * test opens the line first, then configures it, then moves data.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/line.h"
#include "platform/pseudo_terminal.h"

namespace {

// Collects every byte that arrives within ms milliseconds, polling in 20 ms waits. It always
// spends the whole window rather than stopping at the first pause.
std::string ReadLine(plat::Line& line, std::uint32_t ms) {
    std::string got;
    std::uint32_t start = plat::NowMs();
    std::uint8_t buf[256];
    while (plat::ElapsedMs(start) < ms) {
        line.WaitInput(20);
        long n = line.Read(buf);
        if (n > 0) got.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
    }
    return got;
}

TEST(SerialLine, PseudoTerminalCarriesBytesBothWays) {
    plat::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    auto line = plat::MakeLine(5, pty.SlavePath(), 38400);
    ASSERT_TRUE(line);
    ASSERT_TRUE(line->Open()) << line->LastError();
    EXPECT_TRUE(line->SetLineControl());
    EXPECT_TRUE(line->SetSpeed(38400));
    line->SetDtr(true);
    EXPECT_TRUE(line->ReadDeviceConfig());
    EXPECT_TRUE(line->WriteDeviceConfig());
    EXPECT_TRUE(line->Carrier());

    // Nothing waiting: a read returns at once with nothing.
    std::uint8_t buf[16];
    std::uint32_t start = plat::NowMs();
    EXPECT_EQ(line->Read(buf), 0);
    EXPECT_LT(plat::ElapsedMs(start), 50u);

    std::string all;
    // All 256 byte values, including 0x00 and 0xFF, so any translated or dropped byte makes the
    // comparison fail.
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    ASSERT_TRUE(pty.Write(all));
    ASSERT_TRUE(line->WaitInput(1000));
    EXPECT_EQ(ReadLine(*line, 200), all);

    const std::string out = "\x1B[0;1m\xC9\xCD\xBB\r\n\xFF\x00" "end";
    EXPECT_EQ(line->Write(std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size())),
              static_cast<long>(out.size()));
    EXPECT_EQ(pty.ReadFor(300, out.size()), out);

    // The other side goes away: the carrier is gone, and waiting does not spin.
    pty.Close();
    // Once the master side is closed the carrier drops, and WaitInput still spends about its full
    // 100 ms instead of returning at once.
    EXPECT_FALSE(line->Carrier());
    start = plat::NowMs();
    EXPECT_FALSE(line->WaitInput(100));
    EXPECT_GE(plat::ElapsedMs(start), 90u);
}

TEST(SerialLine, ClosedPortIsHandedOverAsItsDevice) {
    plat::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    auto line = plat::MakeLine(5, pty.SlavePath(), 9600);
    ASSERT_TRUE(line && line->Open());
    // An open line hands over its poll descriptor. After Close it still hands over a valid
    // descriptor with no telnet object, and a device that cannot be opened hands over -1.
    EXPECT_EQ(line->Handover().Fd, line->PollFd());
    line->Close();
    plat::LineHandover h = line->Handover();
    EXPECT_GE(h.Fd, 0);
    EXPECT_EQ(h.Telnet, nullptr);
    line->Close();
    EXPECT_EQ(plat::MakeLine(5, "/dev/no-such-port", 9600)->Handover().Fd, -1);
}

TEST(SerialLine, WaitEndsAfterItsTimeWhenTheLineIsSilent) {
    plat::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    auto line = plat::MakeLine(5, pty.SlavePath(), 9600);
    ASSERT_TRUE(line && line->Open());
    std::uint32_t start = plat::NowMs();
    // A 150 ms wait on a silent line lasts at least 140 ms and well under a second.
    EXPECT_FALSE(line->WaitInput(150));
    std::uint32_t spent = plat::ElapsedMs(start);
    EXPECT_GE(spent, 140u);
    EXPECT_LT(spent, 1000u);
}

TEST(SerialLine, NamesMapToDevices) {
    // Port 0 gives no line; port 1 gives one even without a device name; port 5 needs a name.
    EXPECT_EQ(plat::MakeLine(0, "", 2400), nullptr);
    EXPECT_NE(plat::MakeLine(1, "", 2400), nullptr);
    EXPECT_EQ(plat::MakeLine(5, "", 2400), nullptr);
    auto missing = plat::MakeLine(5, "/dev/no-such-port", 2400);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->Open());
    // 2 is ENOENT, the POSIX error for a path that does not exist.
    EXPECT_EQ(missing->LastErrorNumber(), 2);
    // A device that is no serial port opens, but refuses every port setting.
    auto notAPort = plat::MakeLine(5, "/dev/null", 2400);
    ASSERT_TRUE(notAPort && notAPort->Open());
    EXPECT_FALSE(notAPort->SetLineControl());
    EXPECT_FALSE(notAPort->ReadDeviceConfig());
    EXPECT_FALSE(notAPort->WriteDeviceConfig());
}

}  // namespace
