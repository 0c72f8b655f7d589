// The page length of a caller whose own setting is 0: the height of the window his
// program tells the line (an SSH caller's), following its changes while he is on.
#include <gtest/gtest.h>

#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"
#include "support/terminal_fixture.h"

namespace {

using CallerWindow = testsupport::TerminalTest;

TEST_F(CallerWindow, ASettingOfZeroPagesByTheWindowAndFollowsItsChanges) {
    cap.line->window = {100, 40};
    Connect();
    node::UseScreenLength(0);
    EXPECT_EQ(node::ScreenLength, 40);
    cap.line->window = {90, 30};
    EXPECT_TRUE(node::PortCarrier());
    EXPECT_EQ(node::ScreenLength, 30);
    EXPECT_EQ(node::PortWindow().Columns, 90);

    // A setting of his own stands, whatever the window does.
    node::UseScreenLength(22);
    cap.line->window = {90, 50};
    node::PortCarrier();
    EXPECT_EQ(node::ScreenLength, 22);

    // Once the call has ended the window is followed no more.
    node::UseScreenLength(0);
    EXPECT_EQ(node::ScreenLength, 50);
    cap.line->carrier = false;
    node::PortCarrier();
    cap.line->carrier = true;
    cap.line->window = {90, 60};
    node::PortCarrier();
    EXPECT_EQ(node::ScreenLength, 50);
}

TEST_F(CallerWindow, ALineThatTellsNoWindowKeepsTheSettingOfZero) {
    Connect();
    node::UseScreenLength(0);
    EXPECT_EQ(node::ScreenLength, 0);
    node::PortCarrier();
    EXPECT_EQ(node::ScreenLength, 0);
}

}  // namespace
