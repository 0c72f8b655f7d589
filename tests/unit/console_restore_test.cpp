#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The sysop's command shell runs on the console as the terminal's foreground job:
// with the terminal's own settings, reading what is typed, and taking Ctrl+C for
// itself; the node goes on with its terminal raw again.
TEST(ConsoleRestore, ProgramOnTheConsoleIsTheForegroundJobAndCtrlCStaysWithIt) {
    plat::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open(false));
    const std::string driver = std::string(BINARY_DIR) + "/console_exit_driver";
    const std::string script = "stty -a | grep -o -- '-*icanon'; read line; echo got:$line; sleep 30";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        ::dup2(fd, 0);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execl(driver.c_str(), driver.c_str(), "program", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    std::string shown;
    const auto waitFor = [&](const std::string& text) {
        for (int i = 0; i < 50 && shown.find(text) == std::string::npos; ++i) shown += pty.ReadFor(100);
        return shown.find(text) != std::string::npos;
    };
    ASSERT_TRUE(waitFor("icanon")) << shown;
    EXPECT_EQ(shown.find("-icanon"), std::string::npos) << shown;  // the terminal's own, cooked settings
    pty.Write("hello\r");
    EXPECT_TRUE(waitFor("got:hello")) << shown;  // the program may read: it is in the foreground
    pty.Write("\x03");
    EXPECT_TRUE(waitFor("code=130 raw")) << shown;  // Ctrl+C ended the program, not the node
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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
