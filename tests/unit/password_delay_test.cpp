// The slowed password answers: the wait by number of failures, failures counted by two
// nodes at once, forgotten after the right password or after 15 minutes.
#include <gtest/gtest.h>

#include <fstream>

#include "node/call/password_delay.h"
#include "node/support/date_routines.h"
#include "support/child_process.h"
#include "support/child_program.h"
#include "support/node_board.h"

namespace {

TEST(PasswordDelay, WaitDoublesFromTheThirdFailureUpTo30Seconds) {
    testsupport::NodeBoard board;
    // Entry k is the wait after k failures: 1000 ms at three, doubling to 16000 at seven; eight
    // would give 32000, so the 30000 cap holds from there.
    const std::uint32_t expected[] = {0, 0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (std::uint32_t want : expected) {
        EXPECT_EQ(node::PasswordDelayMs("Bob Example", "192.0.2.9"), want);
        node::NotePasswordFailure("Bob Example", "192.0.2.9");
    }
    // The same name from elsewhere, and another name from the same address, wait as long.
    EXPECT_EQ(node::PasswordDelayMs("BOB EXAMPLE", "198.51.100.1"), 30000u);
    // Ann has no failures of her own, so only the address's ten failures slow her here.
    EXPECT_EQ(node::PasswordDelayMs("Ann Other", "192.0.2.9"), 30000u);
    EXPECT_EQ(node::PasswordDelayMs("Ann Other", "198.51.100.1"), 0u);
    // Bob's address must be cleared as well as his name, since the address alone gave 30000 above.
    node::NotePasswordSuccess("Bob Example", "192.0.2.9");
    EXPECT_EQ(node::PasswordDelayMs("Bob Example", "192.0.2.9"), 0u);
    const std::string sysop = e2e::ReadFile(board.File("MAIN/USAGELOG.SYS"));
    // Logged once, at the third failure, though ten failures were noted.
    EXPECT_EQ(e2e::CountText(sysop, "3 wrong passwords for Bob Example: password answers are slowed down"), 1)
        << sysop;
    EXPECT_EQ(e2e::CountText(sysop, "3 wrong passwords for address 192.0.2.9"), 1) << sysop;
}

TEST(PasswordDelay, TwoNodesCountEveryFailure) {
    testsupport::NodeBoard board;
    int pids[2];
    for (int n = 0; n < 2; ++n) {
        pids[n] = testsupport::StartChild([&board, n] {
            board.BecomeNode(static_cast<std::uint16_t>(n + 1));
            // Node 2 gives an empty address, so the name collects 40 failures and the address only
            // node 1's 20.
            for (int i = 0; i < 20; ++i) node::NotePasswordFailure("Bob Example", n == 0 ? "192.0.2.9" : "");
            return 0;
        });
    }
    for (int pid : pids) EXPECT_EQ(testsupport::WaitChild(pid), 0);
    const std::string file = e2e::ReadFile(board.File("MAIN/PWFAILS.DAT"));
    // The name is stored in capitals.
    EXPECT_NE(file.find("user BOB EXAMPLE\t40\t"), std::string::npos) << file;
    EXPECT_NE(file.find("from 192.0.2.9\t20\t"), std::string::npos) << file;
}

TEST(PasswordDelay, OldOrUnreadableFailuresCountForNothing) {
    testsupport::NodeBoard board;
    const std::uint32_t now = node::Seconds1970();
    // Exactly 15 minutes old already counts for nothing, while 14 minutes still counts; the last
    // line has no time and no line end.
    std::ofstream(board.File("MAIN/PWFAILS.DAT"), std::ios::binary)
        << "user OLD CALLER\t9\t" << now - 15 * 60 << "\r\n"
        << "user RECENT CALLER\t9\t" << now - 14 * 60 << "\r\n"
        << "user HALF WRITTEN\t9";
    EXPECT_EQ(node::PasswordDelayMs("Old Caller", ""), 0u);
    EXPECT_EQ(node::PasswordDelayMs("Half Written", ""), 0u);
    // Nine recent failures are past the cap.
    EXPECT_EQ(node::PasswordDelayMs("Recent Caller", ""), 30000u);
}

}  // namespace
