// The list of message areas with the caller's unread counts ("Main.ShowAreas").
#pragma once

namespace node {

// Lists the areas the caller may read: with newOnly only those the caller is a member
// of and has unread messages in; otherwise the caller is asked which (text 515, the
// choices of text 516, the first standing for the areas with news).
void ShowAreas(bool newOnly);

}  // namespace node
