#include "node/control/startup.h"

int main(int argc, char** argv) { return NodeMain(argc, argv); }
