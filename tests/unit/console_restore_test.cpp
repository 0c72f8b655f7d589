#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/pseudo_terminal.h"

namespace {

// Runs the driver on a fresh terminal and tells whether the terminal was cooked
// again after the driver ended the given way.
void ExpectRestored(const std::string& how) {
    plat::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open(false));
    ASSERT_TRUE(pty.Cooked());
    std::string cmd = "LC_ALL=C.UTF-8 " + std::string(BINARY_DIR) + "/console_exit_driver " + how + " <" + pty.SlavePath() +
                      " >" + pty.SlavePath() + " 2>/dev/null";
    std::system(cmd.c_str());
    std::string shown = pty.ReadFor(200);
    EXPECT_NE(shown.find("raw"), std::string::npos) << how << ": " << shown;
    // Code page characters are drawn as UTF-8; the sequences pass as they are.
    EXPECT_NE(shown.find("\x1B[1;33m╔═╗ ø\x1B[0m\r\n"), std::string::npos) << how << ": " << shown;
    EXPECT_TRUE(pty.Cooked()) << how;
}

TEST(ConsoleRestore, TerminalIsCookedAgainOnEveryWayOut) {
    for (const char* how : {"exit", "term", "abort", "segv"}) ExpectRestored(how);
}

TEST(ConsoleRestore, WithoutATerminalTheConsoleIsHeadless) {
    std::string out = std::string(BINARY_DIR) + "/console_exit_out.txt";
    std::string cmd = std::string(BINARY_DIR) + "/console_exit_driver exit </dev/null >" + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[64] = {};
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    std::remove(out.c_str());
    EXPECT_EQ(n, 0u);  // nothing drawn: the screen exists only as the image
}

}  // namespace
