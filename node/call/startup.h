// Process start of the node program.
#pragma once
#include <string>

// Runs the node program with the command line it was given; returns the exit code.
int NodeMain(int argc, char** argv);

namespace node {

// ZMain.Start: start-up checks, system brief, buffers, paths, and the branch on the
// command line; returns the process's exit code.
int Start();

}  // namespace node
