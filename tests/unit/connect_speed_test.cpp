// The link speed and error correction read from a modem's CONNECT line.
#include <gtest/gtest.h>

#include <string>

#include "node/control/node_state.h"
#include "node/global/connect_speed.h"

namespace {

struct SpeedCase {
    const char* line;
    std::int16_t comPort;
    std::uint16_t speed;
    std::uint8_t errorCorrected;
};

TEST(ConnectSpeed, ModemLinesGiveSpeedAndErrorCorrection) {
    const SpeedCase cases[] = {
        {"CONNECT", 1, 300, 0},                       // no number: the slowest modem
        {"CONNECT 2400/REL", 1, 2400, 1},
        {"CONNECT 9600 V.42", 1, 9600, 0},
        {"CONNECT 14400/ARQ/V32/LAPM", 1, 14400, 0},
        {"CONNECT 2400 MNP", 1, 2400, 1},
        {"CONNECT 38400", 5, 38400, 0},               // the virtual modem's line
        {"CONNECT 115200", 1, 65535, 0},              // too fast for the field: the most it holds
        {"CONNECT 9600", 0, 0, 0},                    // a node without a serial port is local
        {"RING", 1, 0, 0},
    };
    const auto savedPort = node::NodeCfg.ComPort;
    for (const auto& c : cases) {
        node::NodeCfg.ComPort = c.comPort;
        std::uint16_t speed = 1;
        std::uint8_t ec = 7;
        node::GetSpeed(c.line, speed, ec);
        EXPECT_EQ(speed, c.speed) << c.line;
        EXPECT_EQ(ec, c.errorCorrected) << c.line;
    }
    node::NodeCfg.ComPort = savedPort;
}

// A node whose caller is already there (connection type 0 or 1) takes its speed from
// the command line: a multiple of 2400 is the speed, nothing or a word is a local
// session (0, also a multiple of 2400), any other number the port's speed.
TEST(ConnectSpeed, SpeedArgumentOfANodeWhoseCallerIsAlreadyThere) {
    const struct {
        const char* argument;
        std::uint16_t speed;
    } cases[] = {
        {"", 0},           // no speed argument: local
        {"DEBUG", 0},      // not a number: local
        {"0", 0},
        {"2400", 2400},
        {"9600", 9600},
        {"19200", 19200},
        {"38400", 38400},
        {"115200", 65535}, // a multiple of 2400 too fast for the link field: the most it holds
        {"1200", 19200},   // not a multiple of 2400: the port speed
        {"14401", 19200},
        {"-2400", 19200},  // no speed at all
        {"/POLL", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(node::CommandLineSpeed(c.argument, 19200), c.speed) << c.argument;
}

}  // namespace

TEST(ConnectSpeed, LinkTextForStatusLinesAndLists) {
    struct {
        std::uint16_t Speed;
        std::uint8_t Corrected;
        const char* Text;
    } cases[] = {{0, 0, "local"}, {2400, 1, "2400M"}, {9600, 0, "9600 "}, {14400, 1, "14400M"}};
    for (const auto& c : cases) EXPECT_EQ(node::LinkText(c.Speed, c.Corrected), c.Text) << c.Speed;
}
