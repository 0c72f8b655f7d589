// Process start of the node program.
#pragma once

// Runs the node program with the command line it was given; returns the exit code.
int NodeMain(int argc, char** argv);
