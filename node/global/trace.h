// The procedure trace: in debug mode every traced routine leaves a line in
// Z&ZERROR.PRC in the board root, so the file's last lines show where a node was.
#pragma once
#include <string>
#include <string_view>

namespace node {

// Records a routine entry ("ZMain.Connect"); an empty name records a separator, and
// empties a file grown beyond 65536 bytes first.  Does nothing outside debug mode.
void Trace(std::string_view name);

// The trace file's name.
std::string TraceFile();

}  // namespace node
