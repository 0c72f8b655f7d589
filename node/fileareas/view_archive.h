// What is inside a file of the area: the contents of a ZIP or ARJ archive (listed by
// the board's unzip or arj) or the head of a GIF picture.
#pragma once

namespace node {

// The view command (file menu word 959).
void ViewArchive();

}  // namespace node
