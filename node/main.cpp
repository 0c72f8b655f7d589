/*
 * Entry point; NodeMain's result becomes the process exit status.
 */
#include "node/call/startup.h"

int main(int argc, char** argv) { return NodeMain(argc, argv); }
