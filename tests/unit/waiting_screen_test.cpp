// The console's waiting screen: the shipped LOCAMENU.E with the node's own fields
// written into it where the node puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "node/files/caller_history.h"
#include "node/global/waiting_screen.h"
#include "support/node_board.h"
#include "support/terminal_fixture.h"

namespace {

class WaitingScreen : public testsupport::TerminalTest {};

TEST_F(WaitingScreen, ShippedScreenLeavesRoomForEveryFieldTheNodeWrites) {
    testsupport::NodeBoard board(7);
    std::filesystem::create_directories(board.File("MENUS"));
    std::filesystem::copy_file(std::string(SOURCE_DIR) + "/board/MENUS/LOCAMENU.E", board.File("MENUS/LOCAMENU.E"));
    node::Buffers.History = std::make_unique<node::CallerHistory>();
    node::CreateHistory(*node::Buffers.History, board.File("MAIN/PREUSERS.LST"));
    NodeStat caller{};
    caller.UserName = "Ann Example";
    caller.City = "Springfield";
    caller.CallTime = 14 * 3600 + 5 * 60;
    caller.ConnectSpeed = 28800;
    caller.ErrorCorrected = 1;
    caller.Activity = 1u << 1;  // read messages
    node::AddCaller(*node::Buffers.History, caller);

    node::ShowWaitScreen();
    const auto& screen = plat::ConsoleScreen();
    const std::string title = screen.RowText(0);
    // Nothing is drawn where the node writes: node number, status, dot, ring, callers.
    const auto blank = [&](int row, int from, int to) {
        for (int col = from; col <= to; ++col)
            if (screen.At(col - 1, row - 1).Char != ' ') return false;
        return true;
    };
    EXPECT_TRUE(blank(4, 17, 19));
    EXPECT_TRUE(blank(4, 71, 77));
    EXPECT_TRUE(blank(5, 17, 76));
    for (int row = 10; row <= 14; ++row) EXPECT_TRUE(blank(row, 4, 65)) << "row " << row;

    node::ShowWaitStatus("Waiting for caller (RING/CONNECT)");
    node::ShowLastCallers();
    node::ShowActivityDot(6);
    // The screen did not scroll: the title row is still the first.
    EXPECT_EQ(screen.RowText(0), title);
    EXPECT_NE(title.find("TARN-HUB"), std::string::npos);
    EXPECT_EQ(screen.RowText(3).substr(0, 19), " Node number  : 7  ");
    EXPECT_EQ(screen.RowText(3).substr(75, 2), ". ");
    EXPECT_EQ(screen.RowText(4).substr(0, 49), " Status       : Waiting for caller (RING/CONNECT)");
    EXPECT_EQ(screen.RowText(9).substr(3, 62),
              "Ann Example                    Springfield  14:05 28800M Rwudo");
    // The column heads stand over the columns of the rows.
    const std::string heads = screen.RowText(7);
    EXPECT_EQ(heads.substr(3, 4), "Name");
    EXPECT_EQ(heads.substr(34, 4), "City");
    EXPECT_EQ(heads.substr(47, 4), "Time");
    EXPECT_EQ(heads.substr(53, 4), "Link");
    EXPECT_EQ(heads.substr(60, 5), "RWUDO");
    node::Buffers.History.reset();
}

}  // namespace
